#include "calibration/manualcalibration.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <algorithm>
#include <cmath>

using platform::roundHalfEven;
using platform::toWhole;

namespace {
constexpr float MultiplierFloor = 0.1f, MultiplierCeiling = 3.95f;

int sliderOf(float value) { return int(toWhole(double(value) * 100)); }

bool within(int value, SliderRange range) { return value >= range.minimum && value <= range.maximum; }
}  // namespace

ManualSliderRanges manualSliderRanges(GasModel model) {
    if (model == GasModel::Additive)
        return {{100, 395}, {0, 600}};
    return {{10, 395}, {-600, 600}};
}

QString percentChangeText(double value, double reference, bool turned) {
    if (reference == 0 || !std::isfinite(value) || !std::isfinite(reference))
        return QStringLiteral("–");
    double percent = roundHalfEven((value - reference) * 100 / reference);
    if (turned)
        percent = -percent;
    return platform::numberText(percent);
}

ManualSliders slidersOf(const EcuBlocks &blocks) {
    return {sliderOf(blocks.GasMultiplier), sliderOf(blocks.GasOffset)};
}

std::optional<ManualSliders> ManualCalibration::open(const EcuBlocks &blocks) {
    const GasModel model = gasModelOf(blocks.SemiEcu);
    // A pair outside the sliders cannot be shown, let alone edited: check it before the
    // page sends anything.
    if (!std::isfinite(blocks.GasMultiplier) || !std::isfinite(blocks.GasOffset))
        return std::nullopt;
    const ManualSliders sliders = slidersOf(blocks);
    const ManualSliderRanges ranges = manualSliderRanges(model);
    if (!within(sliders.multiplier, ranges.multiplier) || !within(sliders.offset, ranges.offset))
        return std::nullopt;

    // Writes an earlier visit left waiting are not this visit's.
    writes_.clear();
    // A refused multiplier returns to the pair the ECU holds now.
    LastValidMultiplier = blocks.GasMultiplier;
    LastValidOffset = blocks.GasOffset;
    const double t0 = blocks.RefPetrolTime, c0 = blocks.RefOffset, k0 = blocks.RefMultiplier;
    // The percentages measure from the run's first opening, whatever later visits change.
    if (!ManualPageVisited) {
        ManualPageVisited = 1;
        ManualEntryMultiplier = blocks.GasMultiplier;
        ManualEntryGasTime = float((t0 - c0) * k0);
        ManualEntryGasTimeB = float((t0 + c0) * k0);
    }
    // The reference pair's gas time at the reference petrol time, in either model.
    ManualGasTime = float((t0 - c0) * k0);
    ManualGasTimeB = float((t0 + c0) * k0);
    return sliders;
}

void ManualCalibration::firstWrite(EcuBlocks &blocks) {
    blocks.GasMultiplier = std::clamp(blocks.GasMultiplier, MultiplierFloor, MultiplierCeiling);
    blocks.GasOffset = float(roundHalfEven(blocks.GasOffset, 2));
    writes_.multiplierChanged(blocks.GasMultiplier, blocks.GasOffset);
}

MultiplierMove ManualCalibration::moveMultiplier(EcuBlocks &blocks, int sliderValue) {
    const GasModel model = gasModelOf(blocks.SemiEcu);
    const float k = std::clamp(float(sliderValue) / 100.0f, MultiplierFloor, MultiplierCeiling);
    // The offset that keeps the reference pair's gas time at the reference petrol time.
    const double t0 = blocks.RefPetrolTime;
    const double g0 = gasTime(t0, blocks.RefOffset, blocks.RefMultiplier, model);
    const double offset = offsetThrough(t0, g0, k, model);
    // An offset outside 0..6 ms is refused and the last accepted pair comes back (a
    // comparison with a failed quotient is false, so it is refused too).
    const bool refused = !(offset >= 0 && offset <= 6);
    if (refused) {
        blocks.GasMultiplier = LastValidMultiplier;
        blocks.GasOffset = LastValidOffset;
    } else {
        blocks.GasMultiplier = k;
        blocks.GasOffset = float(offset);
    }
    // The offset to 2 decimals, as its slider holds it.
    blocks.GasOffset = float(roundHalfEven(blocks.GasOffset, 2));
    LastValidMultiplier = blocks.GasMultiplier;
    LastValidOffset = blocks.GasOffset;
    // The multiplier goes first, the offset computed for it after it.
    writes_.multiplierChanged(blocks.GasMultiplier, blocks.GasOffset);
    return {refused, slidersOf(blocks)};
}

void ManualCalibration::moveOffset(EcuBlocks &blocks, int sliderValue) {
    blocks.GasOffset = float(sliderValue) / 100.0f;
    // The pair in force is the new reference: a multiplier move keeps its gas time.
    blocks.RefOffset = blocks.GasOffset;
    blocks.RefMultiplier = blocks.GasMultiplier;
    const double t0 = blocks.RefPetrolTime;
    ManualGasTime = float((t0 - blocks.GasOffset) * blocks.GasMultiplier);
    ManualGasTimeB = float((blocks.GasOffset + t0) * blocks.GasMultiplier);
    LastValidOffset = blocks.GasOffset;
    writes_.offsetChanged(blocks.GasOffset);
}

QString ManualCalibration::multiplierPercentText(const EcuBlocks &blocks) const {
    return percentChangeText(blocks.GasMultiplier, ManualEntryMultiplier);
}

QString ManualCalibration::gasTimePercentText(GasModel model) const {
    if (model == GasModel::Additive)
        return percentChangeText(ManualGasTimeB, ManualEntryGasTimeB, true);
    return percentChangeText(ManualGasTime, ManualEntryGasTime);
}

bool setReferencePetrolTime(EcuBlocks &blocks, const QString &text) {
    const auto value = platform::typedNumber(text);
    if (!value || *value < 0 || toWhole(*value * 2000) > 65535)
        return false;
    blocks.RefPetrolTime = float(*value);
    return true;
}
