/*
 * Checks a settings file, takes it over into the blocks and produces its lines again.
 * checkSettingsFile parses every line into data words and frame positions before anything changes.
 * takeOverSettingsFile copies checked content into the blocks. prepareBlocksForSave and
 * settingsFileLines turn the blocks back into the same line order. The frame's line layout comes
 * from configFrameIndex, turned round once into a table that reading and writing share.
 */
#include "settings/settingsfile.h"
#include "platform/numbers.h"
#include "settings/blockwrite.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include <algorithm>

namespace {
constexpr int FirstFrameLine = 23;   // line 23 + k holds frame byte k
constexpr int FirstExtendedLine = 113;
constexpr int VersionLine = 15;

// Tests the whole-number form of value against 0..ceiling, with both ends allowed.
bool inRange(double value, int ceiling) {
    const auto whole = platform::toWhole(value);
    return whole >= 0 && whole <= ceiling;
}

// Frame byte k → position, or -1 for the fixed bytes and fillers.
std::array<int, ConfigFrameSize> framePositions() {
    std::array<int, ConfigFrameSize> at;
    at.fill(-1);
    for (int n = 0; n < 75; ++n)
        at[configFrameIndex(n)] = n;
    return at;
}
}  // namespace

SettingsFileCheck checkSettingsFile(const QStringList &fields) {
    SettingsFileCheck check;
    // 112 lines, and 28 more when the file goes on; whatever follows line 140 is left
    // unread, as every reader of the format does. A file that ends before line 112 or
    // between 113 and 140 is cut short.
    const int available = int(fields.size());
    if (available < SettingsFileLines ||
        (available > SettingsFileLines && available < ExtendedSettingsFileLines)) {
        check.problem = SettingsFileProblem::WrongLength;
        check.line = std::min(available, SettingsFileLines) + 1;
        return check;
    }
    const int count = available == SettingsFileLines ? SettingsFileLines : ExtendedSettingsFileLines;
    // Built on the first call and reused afterwards.
    static const auto positionAt = framePositions();
    SettingsFileContent content;
    content.wordCount = count == ExtendedSettingsFileLines ? 50 : 22;
    for (int i = 0; i < count; ++i) {
        const int line = i + 1;
        const auto value = numberField(fields[i]);
        if (!value) {
            check.problem = SettingsFileProblem::NotANumber;
            check.line = line;
            return check;
        }
        int word = -1, position = -1;
        if (line < FirstFrameLine)
            word = i;
        else if (line < FirstExtendedLine)
            position = positionAt[line - FirstFrameLine];
        else
            word = 22 + line - FirstExtendedLine;
        // A line whose frame byte has no position must still be a number, but it is neither
        // range-checked nor kept.
        if ((word >= 0 && !inRange(*value, 65535)) || (position >= 0 && !inRange(*value, 255))) {
            check.problem = SettingsFileProblem::OutOfRange;
            check.line = line;
            return check;
        }
        if (word >= 0)
            content.words[word] = float(*value);
        else if (position >= 0)
            content.positions[position] = float(*value);
    }
    check.content = content;
    return check;
}

// Only the first wordCount words are overwritten, so a 112-line file leaves words 22..49 of the
// blocks as they were.
void takeOverSettingsFile(EcuBlocks &blocks, const SettingsFileContent &content) {
    for (int w = 0; w < content.wordCount; ++w)
        blocks.DataBlock[w] = content.words[w];
    blocks.ConfigBlock = content.positions;
    blocks.VersionCode = int(platform::toWhole(content.words[VersionLine - 1]));
    decodeFileCalibration(blocks);
    // Runs after VersionCode is set, so the rule follows the loaded file's code.
    applyBitZeroRule(blocks);
}

void prepareBlocksForSave(EcuBlocks &blocks) {
    encodeCalibration(blocks);
    for (int w = 7; w <= 10; ++w)
        blocks.DataBlock[w] = 0;
    applyBitZeroRule(blocks);
}

QStringList settingsFileLines(const EcuBlocks &blocks, int extendedDataBlock) {
    using platform::fileNumberText;
    QStringList lines;
    for (int w = 0; w < 22; ++w)
        lines << fileNumberText(w == VersionLine - 1 ? 0.0 : blocks.DataBlock[w]);
    static const auto positionAt = framePositions();
    for (int k = 0; k < ConfigFrameSize; ++k) {
        const int n = positionAt[k];
        // Frame bytes without a position are written as fixed values: byte 0 as 0xFC, the others
        // as 0.
        lines << (n >= 0 ? fileNumberText(blocks.ConfigBlock[n]) : fileNumberText(k == 0 ? 0xFC : 0));
    }
    // The extended words 22..49 make the file 140 lines; without them it has 112.
    if (extendedDataBlock)
        for (int w = 22; w < 50; ++w)
            lines << fileNumberText(blocks.DataBlock[w]);
    return lines;
}
