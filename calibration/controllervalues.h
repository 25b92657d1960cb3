#pragma once
#include <QList>
#include <QString>

struct CalibrationState;

// The controller values typed into the controller values panel, taken by its OK button.
struct TypedControllerValues {
    QString averageCount;      // Text37(1)
    QString proportionalGain;  // Text37(2)
    QString rpmEffect;         // Text37(4)
};

enum class ControllerValue { AverageCount, ProportionalGain, RpmEffect };

// The largest gain and speed effect taken: a gain above 1 already overshoots the error
// it corrects, and a speed effect far above the engine's speeds leaves the load model
// without a speed term. Larger values serve no setting: one typed there is a slip of
// the key.
inline constexpr double ProportionalGainMost = 10;
inline constexpr double RpmEffectMost = 1000000;

// Takes each typed value that passes its check: AverageCount a whole number 1..100 (the
// moving average divides by it and indexes its buffers with it), ProportionalGain a
// number above 0 up to ProportionalGainMost, RpmEffect one above 0 up to RpmEffectMost.
// A number is a plain number in digits ("." or "," as the decimal point,
// platform::typedNumber): "1e3" or "20abc" is none. A refused value keeps the old one;
// the refused ones are returned in the order above, and the refusal message
// (ui::Msg::ControllerValuesRefused) says these rules. A new AverageCount starts the
// moving average afresh, so that it never spans slots it has not filled.
QList<ControllerValue> applyControllerValues(CalibrationState &cal, const TypedControllerValues &typed);

// The correction interval of the speed slider HScroll6 (10..100): (110 − v) / 2 frames,
// halves to even.
int correctionIntervalFor(int sliderValue);
