#pragma once
#include <array>
#include <optional>
#include <vector>

struct EcuBlocks;

// What a write of the two blocks puts on the line, and the check that comes first.

// The 90 bytes after 46 42 02: FC 00 00, P0, 00, P1..P3, each of P4..P14 followed by
// 00, then P15..P74. A settings file stores the same 90 numbers.
inline constexpr int ConfigFrameSize = 90;
using ConfigFrame = std::array<int, ConfigFrameSize>;

// The frame byte that carries position n.
constexpr int configFrameIndex(int position) {
    if (position == 0)
        return 3;
    if (position <= 3)
        return position + 4;
    if (position <= 14)
        return 8 + 2 * (position - 4);
    return position + 15;
}

ConfigFrame packConfigFrame(const std::array<int, 75> &positions);
// The positions back; the fixed bytes and the fillers are dropped unread.
std::array<int, 75> unpackConfigFrame(const ConfigFrame &frame);

// The blocks as whole numbers, each element rounded a half to the even neighbour.
struct WholeBlocks {
    std::array<int, 75> positions{};
    std::vector<int> words;  // 22, or 50 with the extended block
};

// nullopt when any position falls outside 0..255 or any of the first wordCount words
// outside 0..65535 (or is no number at all): such blocks cannot be sent as they are.
std::optional<WholeBlocks> wholeBlocks(const EcuBlocks &blocks, int wordCount);

// 46 58 02, then each word low byte first.
std::vector<int> dataBlockWriteBytes(const std::vector<int> &words);

// Words in the data block: 22, or 50 with the extended block.
inline int dataWordCount(int extendedDataBlock) { return extendedDataBlock ? 50 : 22; }
