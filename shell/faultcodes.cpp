/*
 * Turns the ECU's fault words into the fault texts to list. Each set bit of the data block's
 * words, from word 7 on, picks one entry of the 64-text table.
 */
#include "shell/faultcodes.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"

namespace {
constexpr int FirstFaultWord = 7;
constexpr int WordsAlwaysListed = 3;
constexpr int ExtraFaultWordFlag = 128;  // configuration position 57
}  // namespace

QStringList listedFaults(const EcuBlocks &blocks, const FaultTextTable &texts) {
    int words = WordsAlwaysListed;
    if (blocks.ConfigBlock[57] == ExtraFaultWordFlag)
        words += 1;
    QStringList listed;
    for (int k = 0; k < words; ++k) {
        int w = int(platform::toWhole(blocks.DataBlock[FirstFaultWord + k])) & 0xFFFF;
        for (int i = 0; i < 16; ++i) {
            // Bits are read from the lowest up. A word of 5 lists texts 16k and 16k+2.
            if (w % 2 == 1)
                listed << texts[16 * k + i];
            w /= 2;
        }
    }
    return listed;
}
