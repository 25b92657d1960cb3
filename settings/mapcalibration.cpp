#include "settings/mapcalibration.h"
#include "platform/numbers.h"

MapEntries checkMapEntries(const QString &idle, const QString &stopped) {
    const auto v1 = platform::typedNumber(idle);
    const auto v2 = platform::typedNumber(stopped);
    if (!v1 || (v2 && *v2 <= *v1) || !(*v1 >= 150 && *v1 <= 1050))
        return {MapEntryCheck::IdleRefused};
    if (!v2 || !(*v2 >= 900 && *v2 <= 1050))
        return {MapEntryCheck::StoppedRefused};
    return {MapEntryCheck::Accepted, float(*v1), float(*v2)};
}

MapCalResult computeMapCalibration(float v1, float v2, float r1, float r2) {
    const MapCalResult neutral{MapCalOutcome::ReadingsTooClose, NeutralMapGainRaw, NeutralMapOffsetRaw};
    if (r1 + 300 > r2)
        return neutral;
    // In single precision. The gain and offset map the two readings onto the raw counts
    // that the live MAP scaling reads as v1 and v2.
    const float gain = ((v2 - v1) * 1.68f) / (r2 - r1);
    if (!(gain >= 0.05f && gain <= 3.9f))
        return {MapCalOutcome::GainOutOfRange, NeutralMapGainRaw, NeutralMapOffsetRaw};
    float offset = gain * r1 - (v1 - 100) * 1.68f;
    if (offset < 0)
        offset += 65536;
    return {MapCalOutcome::Done, float(platform::toWhole(gain * 16384.0f)),
            float(platform::toWhole(offset))};
}
