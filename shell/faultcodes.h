#pragma once
#include <QString>
#include <QStringList>
#include <array>

struct EcuBlocks;

// Fault i of fault word k shows FaultTexts(16 k + i).
using FaultTextTable = std::array<QString, 64>;

// The fault text file of a language position, in "C:\VELNOR110\SYSTEM FILES\". A
// position without a file of its own takes the English texts, so that choosing such a
// language never leaves the next start without its fault texts. The start-up's text
// loading and this window share it.
QString faultTextFileName(int langIndex);

// The texts of the fault bits set in the data block's fault words 7, 8 and 9, in
// word and bit order, then those of word 10 when configuration position 57 is 128.
QStringList listedFaults(const EcuBlocks &blocks, const FaultTextTable &texts);
