#pragma once

// The bytes of the deferred gas multiplier and offset writes that Timer17 and Timer16
// send (whole numbers 0..255; a stored fraction is rounded, halves to even). The
// calibration pages and the frame engine's calibration jobs set them.
struct DeferredWrites {
    double GasOffsetLow = 0;
    double GasOffsetHigh = 0;
    double GasMultiplierLow = 0;
    double GasMultiplierHigh = 0;
    // Writes scheduled and not sent yet, one send each: a write scheduled while its
    // timer still runs (frames handled back to back) goes out after the one before it.
    int GasOffsetSendsDue = 0;
    int GasMultiplierSendsDue = 0;
};
