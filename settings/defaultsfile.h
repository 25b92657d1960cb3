#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

struct EcuBlocks;

// Factory defaults: one ".dfp" file per family of version codes in SYSTEM FILES.
// Layout: (position, value) records up to the one for position 74, a calibration tail
// of 15 numbers, and for codes from 60 on an extended tail of 30 data words.

// The file name for a version code; nullopt for codes no file serves.
std::optional<QString> defaultFileName(int versionCode);

struct DefaultsContent {
    std::vector<std::pair<int, float>> records;  // applied in file order
    std::array<float, 15> tail{};
    bool extended = false;
    std::array<float, 30> extendedTail{};  // words 11, 12, 22..49
};

enum class DefaultsProblem { None, EndsEarly, NotANumber, BadPosition, OutOfRange, Unwritable };

struct DefaultsCheck {
    std::optional<DefaultsContent> content;
    DefaultsProblem problem = DefaultsProblem::None;
    int field = 0;  // the first bad field, 1-based
};

// Reads the fields the layout names for this version code, ignoring what follows:
// positions 0..74, record values 0..255, tail words 0..65535. The defaults taken over
// on top of `blocks` must leave blocks that a SAVE can store and write.
DefaultsCheck checkDefaults(const QStringList &fields, int versionCode, const EcuBlocks &blocks);

// The take-over of checked defaults.
void takeOverDefaults(EcuBlocks &blocks, const DefaultsContent &content);
