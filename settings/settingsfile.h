#pragma once
#include <QStringList>
#include <array>
#include <optional>

struct EcuBlocks;

// A settings file (".clb", ".qqq" for semi firmware): one number a line.
// Lines 1..22 data words 0..21 (line 15 holds 0 for the version word), lines 23..112
// the 90 numbers of the configuration frame, lines 113..140 words 22..49 when the ECU
// had the extended block.
inline constexpr int SettingsFileLines = 112;
inline constexpr int ExtendedSettingsFileLines = 140;

// A file's contents, checked whole before anything is taken over.
struct SettingsFileContent {
    std::array<float, 50> words{};
    int wordCount = 22;  // 50 for a 140-line file
    std::array<float, 75> positions{};
};

enum class SettingsFileProblem { None, WrongLength, NotANumber, OutOfRange };

struct SettingsFileCheck {
    std::optional<SettingsFileContent> content;
    SettingsFileProblem problem = SettingsFileProblem::None;
    int line = 0;  // the first bad line, 1-based
};

// 112 or 140 numbers (fields after the 140th are not read), every word 0..65535 and
// every position 0..255 once rounded; the frame's fixed bytes and fillers must be
// numbers but are not kept.
SettingsFileCheck checkSettingsFile(const QStringList &fields);

// LOAD's take-over: words and positions, the version word into VersionCode, the working
// calibration values decoded, then the bit-0 rule with the code just read.
void takeOverSettingsFile(EcuBlocks &blocks, const SettingsFileContent &content);

// SAVE's preparation of the blocks: the working values encoded into their words, the
// fault words cleared, the bit-0 rule on position 19.
void prepareBlocksForSave(EcuBlocks &blocks);

// The lines SAVE stores for blocks so prepared.
QStringList settingsFileLines(const EcuBlocks &blocks, int extendedDataBlock);
