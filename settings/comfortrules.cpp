/*
 * Derives the texts of the five comfort groups from the configuration and data blocks, and defines
 * the step rules the page's pairs apply. The view functions read single positions, pairs and
 * words. They return blanks when the group's option flag is not 1 and round through roundRatio or
 * roundHalfEven. The step functions change one stored value and then recompute what depends on it,
 * such as a tip group's decay step. The StepGroup accessors build each group once, in a
 * function-local static, from plain clamped rules and ownStep rules, in the page's option order.
 */
#include "settings/comfortrules.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

using platform::numberText;
using platform::roundHalfEven;
using platform::roundRatio;
using platform::toWhole;

namespace {

const QString SixBlanks = QStringLiteral("      ");
const QString SevenBlanks = QStringLiteral("       ");

std::int64_t position(const EcuBlocks &blocks, int n) { return toWhole(blocks.ConfigBlock[n]); }
std::int64_t word(const EcuBlocks &blocks, int w) { return toWhole(blocks.DataBlock[w]); }

// Round((E - 128) / 128 x 100, 0): the enrichment in whole percent.
QString enrichmentText(std::int64_t enrichment) {
    // Example: E = 192 gives (64 x 100) / 128 = 50.
    return numberText(roundRatio((enrichment - 128) * 100, 128, 0));
}

// Positions counted in 0.05 s.
QString twentiethsText(const EcuBlocks &blocks, int n) {
    // Example: a position of 30 shows 1.5.
    return numberText(double(blocks.ConfigBlock[n]) * 0.05);
}

TipView tipView(const EcuBlocks &blocks, const TipPositions &group, int flag, QString threshold) {
    if (blocks.OptionFlags[flag] != 1)
        return {false, {SixBlanks, SixBlanks, SixBlanks, SixBlanks}};
    return {true,
            {threshold, enrichmentText(position(blocks, group.enrichment)),
             twentiethsText(blocks, group.stayTime), twentiethsText(blocks, group.resolveTime)}};
}

// The rule's quotient before it is made whole; (E - 128) x 42.667 is rounded to single
// precision before the division.
double decayQuotient(float enrichment, float resolveTime) {
    const float numerator = float((double(enrichment) - 128) * 42.667);
    // With E = 128 the result is 0 even for a resolving time of 0, so no 0/0 reaches the division.
    if (numerator == 0)
        return 0;
    return std::fabs(double(numerator) / double(resolveTime));  // inf for a time of 0
}

}  // namespace

TipView tipInView(const EcuBlocks &blocks) {
    // The threshold is in tenths of a ms: a position of 25 shows 2.5.
    return tipView(blocks, TipIn, TipInEnableFlag,
                   numberText(roundRatio(position(blocks, TipIn.threshold), 10, 1)));
}

TipView tipOutView(const EcuBlocks &blocks) {
    const std::int64_t deltaRpm = configPair(blocks, TipOut.threshold);
    return tipView(blocks, TipOut, TipOutEnableFlag,
                   numberText(roundRatio(deltaRpm * 3, 10, 0) * 10));
}

IdleSwitchView idleSwitchView(const EcuBlocks &blocks) {
    if (blocks.OptionFlags[IdleSwitchEnableFlag] != 1)
        return {false, SixBlanks, false, SevenBlanks};
    const int period = configPair(blocks, IdleSwitchPeriodLow);
    // Example: a period of 3750 gives 100 x 10 = 1000 rpm. A period of 0 is blanked rather than
    // divided by.
    return {true, period == 0 ? SixBlanks : numberText(roundRatio(375000, period, 0) * 10),
            blocks.OptionFlags[ReturnToGasEnableFlag] == 1,
            numberText(double(blocks.ConfigBlock[ReturnToGasDelayPos]) * 0.1)};
}

InjectorView injectorView(const EcuBlocks &blocks) {
    // The quotients in single precision, the rest in double: the shown tenth depends on it.
    const float peak = float(configPair(blocks, InjectorPeakTimeLow)) / 2000.0f;
    const float correction = float(configPair(blocks, PeakTimeCorrectionLow)) / 18300.0f;
    const float a = float(configPair(blocks, InjectorVoltageLow)) / 65536.0f;
    const float b = float(configPair(blocks, InjectorVoltageCalLow)) / 599496.0f;
    return {blocks.OptionFlags[SemiGroupFlag],
            numberText(roundHalfEven(double(peak) - double(correction) * 13.8, 1)),
            numberText(roundHalfEven((double(a) - double(b) * 13.8) * 13.8 - 0.6, 1))};
}

PowerTurnView powerTurnView(const EcuBlocks &blocks) {
    // Example: a time word of 20000 shows 10.0 ms.
    return {numberText(roundRatio(word(blocks, PowerTurnTimeWord), 2000, 1)),
            numberText(blocks.DataBlock[PowerTurnRpmWord])};
}

int decayStep(float enrichment, float resolveTime) {
    const double q = decayQuotient(enrichment, resolveTime);
    // The test also catches the infinite quotient from a resolving time of 0.
    return q >= 255 ? 255 : int(toWhole(q));
}

void stepTipEnrichment(EcuBlocks &blocks, const TipPositions &group, int index) {
    const float stored = blocks.ConfigBlock[group.enrichment];
    // Making the result whole means each step moves about one unit. From 192, a "+" gives 193.28,
    // stored as 193; the next "+" gives 194.
    float stepped = index == 0 ? stored + 1.28f : stored - 1.28f;
    if ((index == 0 && stepped > 255) || (index == 1 && stepped < 1))
        stepped = stored;
    const auto enrichment = float(toWhole(stepped));
    blocks.ConfigBlock[group.enrichment] = enrichment;
    blocks.ConfigBlock[group.decayStep] =
        float(decayStep(enrichment, blocks.ConfigBlock[group.resolveTime]));
}

void stepTipResolveTime(EcuBlocks &blocks, const TipPositions &group, int index) {
    const float enrichment = blocks.ConfigBlock[group.enrichment];
    const float stored = blocks.ConfigBlock[group.resolveTime];
    const float stepped = index == 0 ? stored + 1 : stored - 1;
    const double q = decayQuotient(enrichment, stepped);
    // A "-" from a stored 0 would leave a negative time; it is undone like one to 0.
    const bool undone = index == 0 ? q < 1 : (q > 255 || stepped <= 0);
    const float resolveTime = undone ? stored : stepped;
    blocks.ConfigBlock[group.resolveTime] = resolveTime;
    blocks.ConfigBlock[group.decayStep] = float(decayStep(enrichment, resolveTime));
}

void stepTipOutDeltaRpm(EcuBlocks &blocks, int index) {
    float v = float(configPair(blocks, TipOut.threshold));
    v = index == 0 ? v + 6.666f : v - 6.666f;
    // A step down to 6 or below lands on 6.666, stored as 7. A step up to 1996 or above is held at
    // 1995.
    if (v <= 6)
        v = 6.666f;
    else if (v >= 1996)
        v = 1995;
    setConfigPair(blocks, TipOut.threshold, int(toWhole(v)));
}

void stepIdleSwitchRpm(EcuBlocks &blocks, int index) {
    const int period = configPair(blocks, IdleSwitchPeriodLow);
    // Integer division throughout. A period of 3700 reads as 1010 rpm; a "+" makes it 1030, stored
    // as periods 3640 and 3318 (for 1130 rpm).
    int rpm = (375000 / (period == 0 ? 3750 : period)) * 10;
    rpm = std::clamp(rpm + (index == 0 ? 20 : -20), 100, 3000);
    setConfigPair(blocks, IdleSwitchPeriodLow, 3750000 / rpm);
    setConfigPair(blocks, IdleSwitchPeriodHighLow, 3750000 / (rpm + 100));
}

void stepInjectorPeakTime(EcuBlocks &blocks, int index) {
    // In tenths of a ms: Round(raw / 2000, 1) is Round(raw / 200) tenths.
    auto tenths = std::int64_t(roundRatio(configPair(blocks, InjectorPeakTimeLow), 200, 0));
    tenths = std::clamp<std::int64_t>(tenths + (index == 0 ? 1 : -1), 60, 106);
    setConfigPair(blocks, InjectorPeakTimeLow, int(tenths * 200));
}

void stepInjectorVoltage(EcuBlocks &blocks, int index) {
    const double a = configPair(blocks, InjectorVoltageLow) / 65536.0;
    const double b = configPair(blocks, InjectorVoltageCalLow) / 599496.0;
    // In tenths of a volt: Round(x x 13.8, 1) is Round(x x 138) tenths.
    auto tenths = toWhole((a - 13.8 * b) * 138);
    tenths = std::clamp<std::int64_t>(tenths + (index == 0 ? 1 : -1), 10, 80);
    // The stepped tenths are converted back to a raw value through the same formula, solved for
    // the raw value.
    double raw = (double(tenths) / 10 / 13.8 + 13.8 * b) * 65536;
    // These bounds apply after the conversion, so they can override the 10..80 range of tenths.
    if (raw >= 65535)
        raw = 65535;
    if (raw <= 46000)
        raw = 46000;
    setConfigPair(blocks, InjectorVoltageLow, int(toWhole(raw)));
}

namespace {

StepRule ownStep(std::function<void(EcuBlocks &, int)> run) {
    // The rule carries only run; its value, step and bounds keep their defaults.
    StepRule rule;
    rule.run = std::move(run);
    return rule;
}

// Clamped to low..high: at or below low becomes low, at or above high becomes high.
StepRule clamped(StepValue value, double step, double low, double high) {
    StepRule rule;
    rule.value = std::move(value);
    rule.step = step;
    rule.floor = Bound{low, low};
    rule.ceiling = Bound{high, high};
    return rule;
}

// The formatter is run after every click to show the group again.
StepGroup everyClick(std::vector<StepRule> rules, Formatter formatter) { return {std::move(rules), formatter}; }

StepGroup tipSteps(const TipPositions &group, StepRule threshold, Formatter formatter) {
    // The rule order matches the tip options: threshold, enrichment, stay time, resolving time.
    // group is captured by reference and refers to TipIn or TipOut, which have static storage.
    return everyClick({std::move(threshold),
                       ownStep([&group](EcuBlocks &b, int i) { stepTipEnrichment(b, group, i); }),
                       clamped(byteAt(group.stayTime), 1, 1, 255),
                       ownStep([&group](EcuBlocks &b, int i) { stepTipResolveTime(b, group, i); })},
                      formatter);
}

}  // namespace

const StepGroup &tipInSteps() {
    // Built on the first call and shared afterwards. A tip-in threshold moves 1 per step within
    // 1..200.
    static const StepGroup group = tipSteps(TipIn, clamped(byteAt(TipIn.threshold), 1, 1, 200), Formatter::tipin);
    return group;
}

const StepGroup &tipOutSteps() {
    static const StepGroup group = tipSteps(TipOut, ownStep(stepTipOutDeltaRpm), Formatter::tipout);
    return group;
}

const StepGroup &idleSwitchSteps() {
    static const StepGroup group =
        everyClick({ownStep(stepIdleSwitchRpm), clamped(byteAt(ReturnToGasDelayPos), 1, 1, 255)}, Formatter::idlertn);
    return group;
}

const StepGroup &injectorSteps() {
    static const StepGroup group =
        everyClick({ownStep(stepInjectorPeakTime), ownStep(stepInjectorVoltage)}, Formatter::isit);
    return group;
}

const StepGroup &powerTurnSteps() {
    static const StepGroup group = everyClick(
        {clamped(wordAt(PowerTurnTimeWord), 1000, 20000, 65000), clamped(wordAt(PowerTurnRpmWord), 100, 0, 8000)},
        Formatter::powerturn);
    return group;
}
