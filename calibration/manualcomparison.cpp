#include "calibration/manualcomparison.h"
#include "platform/numbers.h"
#include <algorithm>
#include <cmath>

using platform::roundHalfEven;

namespace {
std::optional<int> wholePercent(double part, double whole) {
    const double percent = part * 100 / whole;
    if (whole == 0 || !std::isfinite(percent))
        return std::nullopt;
    return int(roundHalfEven(percent));
}
}  // namespace

void ManualComparison::reset() {
    MapSamples.fill(0);
    InjSamples.fill(0);
    ManualIndex = 0;
    held = 0;
}

ManualComparisonFrame ManualComparison::add(float mapValue, float petrolTime, bool onPetrol,
                                            const ManualComparisonInputs &in) {
    ManualComparisonFrame out;
    // The frame takes the ring's oldest place; a full round frees the page's BENZIN.
    MapSamples[ManualIndex] = mapValue;
    InjSamples[ManualIndex] = petrolTime;
    held = std::min(held + 1, RingSize);
    if (++ManualIndex == RingSize) {
        ManualIndex = 0;
        out.ringCompleted = true;
    }
    // The means of what the ring holds, rounded as the read-outs show them.
    double mapSum = 0, timeSum = 0;
    for (int i = 0; i < held; ++i) {
        mapSum += MapSamples[i];
        timeSum += InjSamples[i];
    }
    out.AvgMap = float(roundHalfEven(mapSum / held));
    out.AvgPetrolTime = float(roundHalfEven(timeSum / held, 2));
    // On petrol (no bank switched) the means are the new petrol point.
    out.petrolState = onPetrol && !in.BankSwitchActive;
    if (out.petrolState) {
        ManualRefPetrolTime = out.AvgPetrolTime;
        ManualRefMap = out.AvgMap;
        return out;
    }
    // On gas: the petrol line through the petrol point predicts the petrol time at this
    // MAP (semi full group keeps the point's own time); the errors are whole percents.
    const double intercept = double(ManualRefPetrolTime) - double(ManualRefMap) * in.PetrolTimeSlope;
    double expected = double(in.PetrolTimeSlope) * out.AvgMap + intercept;
    if (in.SemiFullGroup)
        expected = ManualRefPetrolTime;
    out.ManualTimeError = wholePercent(out.AvgPetrolTime - expected, expected);
    out.ManualMapError = wholePercent(double(out.AvgMap) - ManualRefMap, ManualRefMap);
    return out;
}

DeviationBand manualTimeBand(std::optional<int> error, int errorBand) {
    if (!error)
        return DeviationBand::NoReading;
    if (*error > errorBand)
        return DeviationBand::BelowBand;
    if (*error < -errorBand)
        return DeviationBand::AboveBand;
    return DeviationBand::InBand;
}
