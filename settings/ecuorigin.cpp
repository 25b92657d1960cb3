#include "settings/ecuorigin.h"
#include "settings/blockwrite.h"

namespace {
constexpr int VersionWord = 14, GasMultiplierWord = 3, GasOffsetWord = 4;
bool isFaultWord(int w) { return w >= 7 && w <= 10; }
}  // namespace

EcuOrigin readCopies(int words, const std::array<int, 75> &config, const std::array<int, 50> &data) {
    EcuOrigin copies;
    copies.words = words;
    copies.config = config;
    for (int w = 0; w < words; ++w)
        copies.data[w] = data[w];
    return copies;
}

void noteSent(EcuOrigin &origin, const WholeBlocks &sent) {
    if (!origin.known())
        return;  // no ECU was read: what it holds is learnt from the read-back
    origin.config = sent.positions;
    origin.words = int(sent.words.size());
    for (int w = 0; w < origin.words; ++w)
        if (w != VersionWord && !isFaultWord(w))
            origin.data[w] = sent.words[w];
}

EcuMatch compareWithOrigin(const EcuOrigin &origin, const EcuOrigin &answering, std::array<std::int64_t, 2> gasWords) {
    if (answering.versionCode() != origin.versionCode())
        return EcuMatch::OtherVersion;
    if (answering.words != origin.words || answering.config != origin.config)
        return EcuMatch::OtherSettings;
    for (int w = 0; w < origin.words; ++w) {
        if (isFaultWord(w) || answering.data[w] == origin.data[w])
            continue;
        if (w == GasMultiplierWord && answering.data[w] == gasWords[0])
            continue;
        if (w == GasOffsetWord && answering.data[w] == gasWords[1])
            continue;
        return EcuMatch::OtherSettings;
    }
    return EcuMatch::Same;
}
