/*
 * Formats the switchover settings for the page's boxes and defines the rule groups for its two
 * pairs. Readers turn raw positions and flags into display text. Three own-step procedures handle
 * the temperature, the RPM threshold and the condition. The other rules are byte clamps. Both
 * groups are function-local statics, built on first call and shared after that.
 */
#include "settings/switchoverrules.h"
#include "link/livedecode.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <algorithm>

using platform::numberText;
using platform::toWhole;

namespace {

// The stored float is made whole before any use as a raw value.
int position(const EcuBlocks &blocks, int n) { return int(toWhole(blocks.ConfigBlock[n])); }

// An RPM threshold stored as a period; a period of 0 stands for 1000 rpm.
int rpmOfPeriod(int period) { return 3750000 / (period == 0 ? 3750 : period); }

}  // namespace

QString switchoverTempText(const EcuBlocks &blocks) {
    return numberText(coolantTemp(position(blocks, SwitchoverTempPos), blocks.VersionCode, 0));
}

int switchoverRpm(const EcuBlocks &blocks) {
    return rpmOfPeriod(configPair(blocks, SwitchoverRpmPeriodLow));
}

QString switchoverRpmText(const EcuBlocks &blocks) { return QString::number(switchoverRpm(blocks)); }

QString overlapRevsText(const EcuBlocks &blocks) {
    return numberText(blocks.ConfigBlock[OverlapRevsPos]);
}

QString switchoverDelayText(const EcuBlocks &blocks) {
    // The delay is stored in tenths, so 25 shows 2.5.
    return numberText(double(blocks.ConfigBlock[SwitchoverDelayPos]) * 0.1);
}

QString minGasPressureText(const EcuBlocks &blocks) {
    // value / 1.05 = 20 x value / 21, which never lands on a half.
    const auto tens = toWhole(platform::roundRatio(20 * position(blocks, MinGasPressurePos), 21, 0));
    return QString::number(tens * 10);
}

QString gasDeadTimeText(const EcuBlocks &blocks) {
    return numberText(double(blocks.ConfigBlock[GasDeadTimePos]) * 0.1);
}

int switchoverConditionTextIndex(const EcuBlocks &blocks) {
    // Any flag value other than 1 shows text 41.
    return blocks.OptionFlags[SwitchoverConditionFlag] == 1 ? 40 : 41;
}

void stepSwitchoverTemp(EcuBlocks &blocks, int index) {
    const int step = index == 0 ? -1 : 1;
    int raw = position(blocks, SwitchoverTempPos) + step;
    // Raw values below 211 move by two. From 211, "+" lands on 210 and then 209. From 209, "-"
    // lands on 210 and then 211.
    if (raw < 211)
        raw += step;
    blocks.ConfigBlock[SwitchoverTempPos] = float(std::clamp(raw, 1, 254));
}

void stepSwitchoverRpm(EcuBlocks &blocks, int index) {
    // Kept within the stated range after every step: below 100 rpm the period would no
    // longer fit the two positions.
    const int rpm = std::clamp(switchoverRpm(blocks) + (index == 0 ? 100 : -100), 100, 3000);
    setConfigPair(blocks, SwitchoverRpmPeriodLow, 3750000 / rpm);
}

void toggleSwitchoverCondition(EcuBlocks &blocks) {
    int &flag = blocks.OptionFlags[SwitchoverConditionFlag];
    // Any value other than 1 becomes 1, so a stray value is normalised on the first toggle.
    flag = flag == 1 ? 0 : 1;
    konvert(blocks);
}

namespace {

StepRule ownStep(std::function<void(EcuBlocks &, int)> run, Formatter formatter) {
    StepRule rule;
    rule.run = std::move(run);
    rule.formatter = formatter;
    return rule;
}

// These defaults clamp at low and high themselves. The callers below widen the trigger points.
StepRule clampedByte(int position, double step, double low, double high, std::optional<Formatter> formatter) {
    StepRule rule;
    rule.value = byteAt(position);
    rule.step = step;
    rule.floor = Bound{low, low};
    rule.ceiling = Bound{high, high};
    rule.formatter = formatter;
    return rule;
}

}  // namespace

const StepGroup &switchoverSteps() {
    static const StepGroup group{
        {ownStep(stepSwitchoverTemp, Formatter::watertemp),
         ownStep(stepSwitchoverRpm, Formatter::gecrpm),
         [] {
             StepRule revs = clampedByte(OverlapRevsPos, 1, 1, 10, Formatter::overdelay);
             // A stored 1 stepped "-" reaches 0 and returns to 1. A stored 15 stepped "-" reaches
             // 14, which is at or above 11, so it stores 10.
             revs.floor = Bound{0, 1};
             revs.ceiling = Bound{11, 10};
             return revs;
         }(),
         [] {
             StepRule delay = clampedByte(SwitchoverDelayPos, 10, 20, 230, Formatter::overdelay);
             // A stored 20 stepped "-" reaches 10 and returns to 20. A stored 230 stepped "+"
             // reaches 240 and returns to 230, in steps of a second.
             delay.floor = Bound{10, 20};
             delay.ceiling = Bound{240, 230};
             return delay;
         }(),
         ownStep([](EcuBlocks &blocks, int) { toggleSwitchoverCondition(blocks); }, Formatter::sivicik)},
        std::nullopt};
    return group;
}

const StepGroup &fallbackSteps() {
    // The pressure moves in steps of 2 within 20..178, and the dead time in steps of 1 within
    // 1..100. Neither rule names a formatter, so every click runs mingas.
    static const StepGroup group{{clampedByte(MinGasPressurePos, 2, 20, 178, std::nullopt),
                                  clampedByte(GasDeadTimePos, 1, 1, 100, std::nullopt)},
                                 Formatter::mingas};
    return group;
}
