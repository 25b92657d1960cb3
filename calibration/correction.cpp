/*
 * Runs the on-line correction. correctionFrame counts frames while a correction mode is set and,
 * every CorrectionInterval frames, makes an offset step or a multiplier step from the averaged
 * petrol time error. Each step works its new values out in locals and clamps them. It writes them
 * to the blocks and the write bytes only when every value is finite and fits its word; otherwise
 * it returns a step with nothing made.
 */
#include "calibration/correction.h"
#include "calibration/calibrationstate.h"
#include "calibration/gaswrites.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <cmath>

namespace {

// Clamps value into [low, high], noting whether it had to.
float clamped(float value, float low, float high, bool &atLimit) {
    // atLimit is only ever set here, never cleared, so one flag covers both clamps of a multiplier
    // step.
    if (value < low) {
        atLimit = true;
        return low;
    }
    if (value > high) {
        atLimit = true;
        return high;
    }
    return value;
}

bool usable(double value) { return std::isfinite(value); }

// The read-out of a step's change: nothing ("---") when its reference is 0. Only the
// read-out divides by it; the step itself does not need it.
std::optional<std::int64_t> changeText(double change) {
    if (!usable(change))
        return std::nullopt;
    return platform::toWhole(change);
}

CorrectionStep offsetStep(CalibrationState &cal, EcuBlocks &blocks) {
    // fullError also decides whether the count rises, so the third step is the first to be scaled
    // by the gain.
    const bool fullError = cal.FirstCorrectionCount < 2;
    const double step = fullError ? double(cal.ExpectedPetrolTime) - cal.AvgPetrolTime
                                  : double(cal.ProportionalGain) * cal.PetrolTimeError;
    const bool additive = isSemiVersion(blocks.VersionCode);
    bool atLimit = false;
    // Semi firmware subtracts the step and keeps the offset in 0..5 ms; other firmware adds it and
    // keeps it in -5..5 ms. For example, offset 1.0 with step 0.3 gives 0.7 on semi firmware and
    // 1.3 otherwise.
    float offset = float(additive ? blocks.GasOffset - step : blocks.GasOffset + step);
    offset = clamped(offset, additive ? 0.0f : -5.0f, 5.0f, atLimit);
    if (!usable(step) || !usable(offset) || !gasOffsetWord(offset))
        return {};

    blocks.GasOffset = offset;
    if (fullError)
        cal.FirstCorrectionCount += 1;
    if (atLimit)
        cal.CorrectionAtLimit = 1;
    setGasOffsetBytes(cal, offset);
    return {true, changeText((double(cal.LastValidOffset) - offset) / blocks.RefPetrolTime * 50)};
}

CorrectionStep multiplierStep(CalibrationState &cal, EcuBlocks &blocks) {
    const bool additive = isSemiVersion(blocks.VersionCode);
    bool atLimit = false;
    // For example, gain 0.7, error 1 ms and multiplier 1.5 give (1 − 0.28) × 1.5 = 1.08.
    float multiplier =
        float((1 - 0.4 * double(cal.ProportionalGain) * cal.PetrolTimeError) * blocks.GasMultiplier);
    multiplier = clamped(multiplier, additive ? 1.0f : 0.1f, 3.95f, atLimit);
    float offset = float(additive ? double(blocks.RefGasTimeB) / multiplier - blocks.RefPetrolTime
                                  : double(blocks.RefPetrolTime) - blocks.RefGasTime / multiplier);
    offset = clamped(offset, additive ? 0.0f : -6.0f, 6.0f, atLimit);
    if (!usable(multiplier) || !usable(offset) || !gasMultiplierWord(multiplier) ||
        !gasOffsetWord(offset))
        return {};

    blocks.GasMultiplier = multiplier;
    blocks.GasOffset = offset;
    if (atLimit)
        cal.CorrectionAtLimit = 1;
    setGasMultiplierBytes(cal, multiplier);
    setGasOffsetBytes(cal, offset);
    // The multiplier sender follows this step; the next calibration frame starts the offset
    // sender.
    cal.OffsetSendPending = 1;
    return {true, changeText((double(multiplier) - cal.LastValidMultiplier) / cal.LastValidMultiplier * 50)};
}

}  // namespace

std::optional<CorrectionStep> correctionFrame(CalibrationState &cal, EcuBlocks &blocks) {
    if (cal.CorrectionMode != 1 && cal.CorrectionMode != 2)
        return std::nullopt;
    cal.CorrectionTick += 1;
    if (cal.CorrectionTick < cal.CorrectionInterval)
        return std::nullopt;
    cal.CorrectionTick = 0;
    // The error means nothing without an expected time to measure it against.
    if (cal.ExpectedPetrolTime == 0 || !usable(cal.ExpectedPetrolTime) ||
        !usable(cal.PetrolTimeError))
        return CorrectionStep{};
    return cal.CorrectionMode == 1 ? offsetStep(cal, blocks) : multiplierStep(cal, blocks);
}
