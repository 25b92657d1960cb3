#include "calibration/computations.h"
#include "calibration/calibrationstate.h"
#include "calibration/gaswrites.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <algorithm>
#include <cmath>

using platform::toWhole;

namespace {

// The four load-model values as their data words hold them (words 18..21).
struct LoadModel {
    float PetrolTimeSlope, PetrolTimeOffset, MapEstimateSlope, MapEstimateOffset;
};

bool inRange(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

bool fitsItsWords(const LoadModel &m) {
    return inRange(double(toWhole(double(m.PetrolTimeSlope) / 1.526E-6)), 0, 65535) &&
           inRange(double(toWhole(double(m.PetrolTimeOffset) * 1000 + 32768)), 0, 65535) &&
           inRange(m.MapEstimateSlope, 0, 65535) &&
           // A signed word reads back as itself from −32767 to 32768.
           inRange(m.MapEstimateOffset, -32767, 32768);
}

bool commit(const LoadModel &m, EcuBlocks &blocks) {
    if (!std::isfinite(m.PetrolTimeSlope) || !std::isfinite(m.PetrolTimeOffset) ||
        !fitsItsWords(m))
        return false;
    blocks.PetrolTimeSlope = m.PetrolTimeSlope;
    blocks.PetrolTimeOffset = m.PetrolTimeOffset;
    blocks.MapEstimateSlope = m.MapEstimateSlope;
    blocks.MapEstimateOffset = m.MapEstimateOffset;
    return true;
}

float whole(double value) { return float(platform::roundHalfEven(value, 0)); }

}  // namespace

bool denen3(const CalibrationState &cal, EcuBlocks &blocks) {
    LoadModel m{blocks.PetrolTimeSlope, 0, blocks.MapEstimateSlope, 0};
    // Both lines through the unloaded point; the inverse line's offset in whole mbar.
    m.PetrolTimeOffset = float(double(cal.UnloadedTonP) - double(cal.UnloadedMap) * m.PetrolTimeSlope);
    m.MapEstimateOffset =
        whole(double(cal.UnloadedMap) - double(cal.UnloadedTonP) * m.MapEstimateSlope / 10);
    return commit(m, blocks);
}

bool denen(const CalibrationState &cal, EcuBlocks &blocks) {
    const double ut = cal.UnloadedTonP, lt = cal.LoadedTonP;
    const double um = cal.UnloadedMap, lm = cal.LoadedMap;
    LoadModel m{};
    // The petrol line through both points, the loaded MAP weighted by the speed ratio.
    const double r = (cal.LoadedRpm + double(cal.RpmEffect)) / (cal.UnloadedRpm + double(cal.RpmEffect));
    m.PetrolTimeSlope = float((lt - ut) / (r * lm - um));
    m.PetrolTimeOffset = float(ut - double(m.PetrolTimeSlope) * um);
    // The inverse line (MAP from petrol time), unweighted; slope times 10, both whole.
    const double k = (lm - um) / (lt - ut);
    m.MapEstimateSlope = whole(10 * k);
    m.MapEstimateOffset = whole(um - k * ut);
    return commit(m, blocks);
}

bool denengaz(CalibrationState &cal, EcuBlocks &blocks) {
    if (!std::isfinite(blocks.RefMultiplier) || !std::isfinite(blocks.RefOffset))
        return false;
    // The result within the multiplier's and the offset's limits.
    blocks.RefMultiplier = std::clamp(blocks.RefMultiplier, 0.1f, 3.95f);
    blocks.RefOffset = std::clamp(blocks.RefOffset, -10.0f, 10.0f);
    blocks.GasMultiplier = blocks.RefMultiplier;
    blocks.GasOffset = blocks.RefOffset;
    // The multiplier's bytes for the caller to send; the offset follows next frame.
    setGasMultiplierBytes(cal, blocks.GasMultiplier);
    setGasOffsetBytes(cal, blocks.GasOffset);
    cal.OffsetSendPending = 1;
    return true;
}

bool deltakontrol(float gasPressure, float mapValue) {
    return double(gasPressure) - double(mapValue) >= 800;
}

QString roundedText(double value, int decimals) {
    return platform::numberText(platform::roundHalfEven(value, decimals));
}

QString referenceTimeText(float time) { return roundedText(time, 2); }
