/*
 * Computes the petrol time the load model expects, grades a measured error against it in whole
 * percent of that time, and maps the grade to a verdict text index.
 */
#include "calibration/loadmodel.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <cmath>

float expectedPetrolTime(const CalibrationState &cal, const EcuBlocks &blocks, float engineRpm) {
    if (blocks.SemiGroupMode == 1)
        return cal.IdleStepTonP;
    const double r = engineRpm < 1500 ? double(cal.RpmEffect) : 10000.0;
    return float(double(blocks.PetrolTimeSlope) * cal.AvgMap * (cal.AvgRpm + r) /
                     (cal.UnloadedRpm + r) +
                 blocks.PetrolTimeOffset);
}

Deviation deviation(float expected, float error, int errorBand) {
    // Example: an error of 0.3 ms against an expected 2.0 ms gives 15 %, AboveBand for a band of
    // 10; an error of −0.3 ms gives BelowBand.
    const double ratio = double(error) * 100 / expected;
    if (expected == 0 || !std::isfinite(ratio))
        return {};
    const std::int64_t percent = platform::toWhole(ratio);
    if (percent > errorBand)
        return {percent, DeviationBand::AboveBand};
    if (percent < -errorBand)
        return {percent, DeviationBand::BelowBand};
    return {percent, DeviationBand::InBand};
}

int deviationTextIndex(DeviationBand band) {
    switch (band) {
    case DeviationBand::BelowBand: return 25;  // the measured time exceeds the expected one
    case DeviationBand::AboveBand: return 26;
    case DeviationBand::InBand: return 27;
    case DeviationBand::NoReading: break;
    }
    return -1;
}
