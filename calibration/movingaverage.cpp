/*
 * Keeps running means of MAP, petrol time and engine speed in the three sample buffers of
 * CalibrationState, with AverageIndex as the slot the next sample takes.
 */
#include "calibration/movingaverage.h"
#include "calibration/calibrationstate.h"
#include "platform/numbers.h"
#include <algorithm>

namespace {

// The controller values check keeps AverageCount a whole 1..100; the slots stay inside
// the buffers whatever it holds.
int averageCount(const CalibrationState &cal) {
    return int(std::clamp<std::int64_t>(platform::toWhole(cal.AverageCount), 1, SampleSlots));
}

float mean(const SampleBuffer &samples, int span) {
    double sum = 0;
    for (int i = 0; i < span; ++i)
        sum += samples[i];
    return float(sum / span);
}

}  // namespace

void addAverageSample(CalibrationState &cal, float map, float petrolTime, float rpm) {
    const int count = averageCount(cal);
    cal.MapSamples[cal.AverageIndex] = map;
    cal.InjSamples[cal.AverageIndex] = petrolTime;
    cal.RpmSamples[cal.AverageIndex] = rpm;
    cal.AverageIndex += 1;
    if (cal.AverageIndex >= count) {
        cal.AverageIndex = 0;
        cal.AverageFull = 1;
    }
    // With a count of 5, three samples after emptyAverage leave index 3 and a span of 3. The fifth
    // sample wraps the index to 0 and sets AverageFull, so the span becomes 5.
    cal.AverageSpan = cal.AverageFull == 1 ? count : cal.AverageIndex;
    cal.AvgMap = mean(cal.MapSamples, cal.AverageSpan);
    cal.AvgPetrolTime = mean(cal.InjSamples, cal.AverageSpan);
    cal.AvgRpm = mean(cal.RpmSamples, cal.AverageSpan);
}

void emptyAverage(CalibrationState &cal) {
    // Old slot values stay but fall outside the span until they are overwritten.
    cal.AverageIndex = 0;
    cal.AverageFull = 0;
}
