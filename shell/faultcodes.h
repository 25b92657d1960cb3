#pragma once
#include <QString>
#include <QStringList>
#include <array>

struct EcuBlocks;

// Fault i of fault word k shows FaultTexts(16 k + i).
using FaultTextTable = std::array<QString, 64>;

// The texts of the fault bits set in the data block's fault words 7, 8 and 9, in
// word and bit order, then those of word 10 when configuration position 57 is 128.
QStringList listedFaults(const EcuBlocks &blocks, const FaultTextTable &texts);
