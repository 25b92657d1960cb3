#pragma once
#include "calibration/calibrationstate.h"
#include <cstdint>
#include <optional>

struct EcuBlocks;

// The petrol time the load model expects at the averaged operating point:
// PetrolTimeSlope × AvgMap × (AvgRpm + R) / (UnloadedRpm + R) + PetrolTimeOffset, with
// R = RpmEffect below 1500 rpm (this frame's speed) and 10000 from there on; in semi
// group mode (Check10 ticked), the petrol time of the idle step that finished last.
float expectedPetrolTime(const CalibrationState &cal, const EcuBlocks &blocks, float engineRpm);

// The deviation in whole percent of the expected time, Round(error × 100 / expected),
// and its place against ±errorBand (the band's ends are inside). No reading when the
// expected time is 0 or either value is not a number.
struct Deviation {
    std::optional<std::int64_t> percent;
    DeviationBand band = DeviationBand::NoReading;
};
Deviation deviation(float expected, float error, int errorBand);

// The language text of the verdict box for a band (-1: the box is blank).
int deviationTextIndex(DeviationBand band);
