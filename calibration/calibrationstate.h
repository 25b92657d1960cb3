#pragma once

// Calibration state of the main window shared with the link: the bytes of the next
// deferred gas multiplier and offset writes (whole numbers 0..255).
struct CalibrationState {
    double GasOffsetLow = 0;
    double GasOffsetHigh = 0;
    double GasMultiplierLow = 0;
    double GasMultiplierHigh = 0;
};
