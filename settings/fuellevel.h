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

// Leaving Text4(5): the leading number of the typed text, made whole and kept within
// 10..255 (the position is one byte of the ECU's block), goes to position 72; the box
// is rewritten with what was stored.
struct LevelSettingEntry {
    bool changed = false;
    QString text;
};
LevelSettingEntry enterLevelSetting(EcuBlocks &blocks, const QString &typed);
