#pragma once
#include "calibration/correction.h"
#include "calibration/loadmodel.h"
#include <optional>

struct CalibrationState;
struct EcuBlocks;
struct LiveValues;

// Counts the read-out phase of the calibration pages (1, 2, 3, 0, ...); true on a
// read-out frame. Every short frame counts, a stopped engine's too.
bool advanceDisplayPhase(CalibrationState &cal);

// What a calibration frame leaves for the pages and the senders.
struct CalibrationFrame {
    bool startOffsetSender = false;  // the offset follows the multiplier written last frame
    bool petrolLook = false;         // the fuel button: on petrol (light red) or on gas (light green)
    std::optional<Deviation> deviation;      // the average took this frame's sample
    std::optional<CorrectionStep> correction;  // a correction step was due
};

// The calibration frame after its values were decoded (an engine that runs): the
// pending offset send, the fuel state, the moving average with the load model and the
// band, and the on-line correction. A frame on petrol while no gas step holds the gas
// state empties the average. Nothing here stops the frame: the job dispatch follows.
CalibrationFrame calibrationFrame(CalibrationState &cal, EcuBlocks &blocks, const LiveValues &live);
