/*
 * Checks each controller value typed in the panel and takes the ones that pass, collecting the
 * refused ones in order. It also maps the speed slider to a correction interval.
 */
#include "calibration/controllervalues.h"
#include "calibration/calibrationstate.h"
#include "calibration/movingaverage.h"
#include "platform/numbers.h"
#include <cmath>
#include <optional>

namespace {

bool isAverageCount(double value) {
    // The floor comparison refuses fractions such as 20.5. NaN fails every comparison, so it is
    // refused too.
    return value >= 1 && value <= 100 && value == std::floor(value);
}

// Above 0, also as the single-precision number the value is kept in, and at most `most`.
bool isPositiveUpTo(double value, double most) { return float(value) > 0 && value <= most; }

}  // namespace

QList<ControllerValue> applyControllerValues(CalibrationState &cal, const TypedControllerValues &typed) {
    QList<ControllerValue> refused;

    const auto count = platform::typedNumber(typed.averageCount);
    if (count && isAverageCount(*count)) {
        // Only a changed count empties the average, so retyping the same 20 keeps the samples
        // already gathered.
        if (float(*count) != cal.AverageCount)
            emptyAverage(cal);
        cal.AverageCount = float(*count);
    } else {
        refused.append(ControllerValue::AverageCount);
    }

    const auto gain = platform::typedNumber(typed.proportionalGain);
    if (gain && isPositiveUpTo(*gain, ProportionalGainMost))
        cal.ProportionalGain = float(*gain);
    else
        refused.append(ControllerValue::ProportionalGain);

    const auto effect = platform::typedNumber(typed.rpmEffect);
    if (effect && isPositiveUpTo(*effect, RpmEffectMost))
        cal.RpmEffect = float(*effect);
    else
        refused.append(ControllerValue::RpmEffect);

    return refused;
}

int correctionIntervalFor(int sliderValue) {
    // Slider 10 gives 50 frames and slider 100 gives 5. Slider 11 gives 49.5, which rounds to 50.
    return int(platform::toWhole((110 - sliderValue) / 2.0));
}
