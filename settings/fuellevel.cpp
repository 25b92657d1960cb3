/*
 * Gives the fuel level page its stepping rules for the four lamp thresholds, the texts it shows
 * for the thresholds and the level setting, and its handling of a typed level setting. None of the
 * functions keeps state of its own; they meet only through the block positions and limits in the
 * header.
 */
#include "settings/fuellevel.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <cmath>

using platform::numberText;

const StepGroup &levelThresholdSteps() {
    static const StepGroup group = [] {
        StepGroup g;
        for (int k = 0; k < 4; ++k) {
            StepRule rule;
            rule.value = byteAt(LevelThresholdFirst + k);
            rule.floor = Bound{128, 128};
            rule.ceiling = Bound{254, 254};
            g.options.push_back(rule);
        }
        g.everyClick = Formatter::sevye;
        return g;
    }();
    return group;
}

std::array<QString, 5> sevyeTexts(const EcuBlocks &b) {
    std::array<QString, 5> texts;
    for (int k = 0; k < 4; ++k) {
        const double raw = b.ConfigBlock[LevelThresholdFirst + k];
        // A whole raw value is divided as integers by roundRatio, e.g. raw 200 gives (200 - 128) /
        // 24 = 3.00; a fractional one is divided as a double and rounded half to even.
        const double volts = raw == std::floor(raw)
                                 ? platform::roundRatio(std::int64_t(raw) - 128, 24, 2)
                                 : platform::roundHalfEven((raw - 128) / 24, 2);
        texts[size_t(k)] = numberText(volts);
    }
    texts[4] = numberText(b.ConfigBlock[LevelSettingPosition]);
    return texts;
}

LevelSettingEntry enterLevelSetting(EcuBlocks &b, const QString &typed) {
    const float before = b.ConfigBlock[LevelSettingPosition];
    const auto number = platform::typedNumber(typed);
    if (!number || *number < LevelSettingLeast || *number > LevelSettingMost)
        return {true, false, numberText(before)};
    storeByte(b, LevelSettingPosition, platform::roundHalfEven(*number));
    return {false, b.ConfigBlock[LevelSettingPosition] != before,
            numberText(b.ConfigBlock[LevelSettingPosition])};
}
