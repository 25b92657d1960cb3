#pragma once
#include "settings/stepper.h"
#include <QString>
#include <array>

struct EcuBlocks;

// What the fuel level page does to the blocks and what it shows of them, without its
// controls: the four lamp thresholds (positions 7..10, raw 128..254 shown as
// (raw - 128) / 24 V) and the level setting (position 72).

inline constexpr int LevelThresholdFirst = 7;
inline constexpr int LevelSettingPosition = 72;

// Command42 with Option3(0..3) choosing the threshold; sevye after every click.
const StepGroup &levelThresholdSteps();

// What sevye writes: Text4(1..4) the thresholds in volts to 2 decimals, Text4(5) the
// level setting, each as stored.
std::array<QString, 5> sevyeTexts(const EcuBlocks &blocks);

// Leaving Text4(5): a plain number ("13,5" or "13.5", platform::typedNumber) from 10 to
// 255 (the position is one byte of the ECU's block) goes to position 72, made whole;
// anything else (no number, an empty box, a number outside 10..255) is refused, the
// fitter is told, and the stored value stays. The box is rewritten with what is stored.
inline constexpr double LevelSettingLeast = 10;
inline constexpr double LevelSettingMost = 255;
struct LevelSettingEntry {
    bool refused = false;
    bool changed = false;
    QString text;
};
LevelSettingEntry enterLevelSetting(EcuBlocks &blocks, const QString &typed);
