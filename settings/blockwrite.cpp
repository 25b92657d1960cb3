/*
 * Moves the 75 configuration positions into and out of a ConfigFrame through configFrameIndex, and
 * turns the float blocks of EcuBlocks into whole numbers and a data-block write. Any value that is
 * non-finite or out of range makes wholeBlocks give nothing back at all.
 */
#include "settings/blockwrite.h"
#include "link/commands.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <cmath>

ConfigFrame packConfigFrame(const std::array<int, 75> &positions) {
    ConfigFrame frame{};
    // The value-initialised frame keeps zero in every byte that no position maps to.
    frame[0] = 0xFC;
    for (int n = 0; n < 75; ++n)
        frame[configFrameIndex(n)] = positions[n];
    return frame;
}

std::array<int, 75> unpackConfigFrame(const ConfigFrame &frame) {
    std::array<int, 75> positions{};
    for (int n = 0; n < 75; ++n)
        positions[n] = frame[configFrameIndex(n)];
    return positions;
}

namespace {
std::optional<int> wholeIn(float value, int ceiling) {
    if (!std::isfinite(value))
        return std::nullopt;
    const auto whole = platform::toWhole(value);
    if (whole < 0 || whole > ceiling)
        return std::nullopt;
    return int(whole);
}
}  // namespace

std::optional<WholeBlocks> wholeBlocks(const EcuBlocks &blocks, int wordCount) {
    WholeBlocks whole;
    for (int n = 0; n < 75; ++n) {
        const auto value = wholeIn(blocks.ConfigBlock[n], 255);
        if (!value)
            return std::nullopt;
        whole.positions[n] = *value;
    }
    for (int w = 0; w < wordCount; ++w) {
        const auto value = wholeIn(blocks.DataBlock[w], 65535);
        if (!value)
            return std::nullopt;
        whole.words.push_back(*value);
    }
    return whole;
}

std::vector<int> dataBlockWriteBytes(const std::vector<int> &words) {
    std::vector<int> bytes(cmd::DataBlockWrite.begin(), cmd::DataBlockWrite.end());
    for (int word : words) {
        // The low byte goes first: 4660 (0x1234) is sent as 52, then 18. This relies on each word
        // lying in 0..65535, as wholeBlocks ensures.
        bytes.push_back(word % 256);
        bytes.push_back(word / 256);
    }
    return bytes;
}
