#include "settings/ecuorigin.h"
#include "settings/blockwrite.h"
#include "settings/ecublocks.h"
#include <functional>

namespace {
constexpr int VersionWord = 14, GasMultiplierWord = 3, GasOffsetWord = 4;
bool isFaultWord(int w) { return w >= 7 && w <= 10; }

// Whether element i of the answering block is one the ECU of the origin may hold, on
// the bits that `bits` keeps.
template <std::size_t N, typename Bits = std::identity>
bool mayHold(const std::array<int, N> &read, const std::optional<std::array<int, N>> &sent, int i, int value,
             Bits bits = {}) {
    return bits(value) == bits(read[i]) || (sent && bits(value) == bits((*sent)[i]));
}

// Bit 0 of the first option byte is the tool's own on ECUs the bit-0 rule covers: it
// writes the bit set whatever the ECU held, so it tells no car apart.
int settingBits(int version, int position, int value) {
    return position == OptionByteA && bitZeroRuleApplies(version) ? value | 1 : value;
}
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
    origin.sentConfig = sent.positions;
    std::array<int, 50> data = origin.data;
    for (int w = 0; w < int(sent.words.size()) && w < origin.words; ++w)
        if (w != VersionWord && !isFaultWord(w))
            data[w] = sent.words[w];
    origin.sentData = data;
}

void noteDataReadBack(EcuOrigin &origin, const std::array<int, 50> &data) {
    if (!origin.known())
        return;
    for (int w = 0; w < origin.words; ++w)
        origin.data[w] = data[w];
    origin.sentData.reset();
}

void noteConfigReadBack(EcuOrigin &origin, const std::array<int, 75> &config) {
    if (!origin.known())
        return;
    origin.config = config;
    origin.sentConfig.reset();
}

EcuMatch compareDataWithOrigin(const EcuOrigin &origin, const EcuOrigin &answering,
                               std::array<std::int64_t, 2> gasWords) {
    if (answering.versionCode() != origin.versionCode())
        return EcuMatch::OtherVersion;
    if (answering.words != origin.words)
        return EcuMatch::OtherSettings;
    for (int w = 0; w < origin.words; ++w) {
        const int value = answering.data[w];
        if (isFaultWord(w) || mayHold(origin.data, origin.sentData, w, value))
            continue;
        if (w == GasMultiplierWord && value == gasWords[0])
            continue;
        if (w == GasOffsetWord && value == gasWords[1])
            continue;
        return EcuMatch::OtherSettings;
    }
    return EcuMatch::Same;
}

EcuMatch compareWithOrigin(const EcuOrigin &origin, const EcuOrigin &answering, std::array<std::int64_t, 2> gasWords) {
    const EcuMatch data = compareDataWithOrigin(origin, answering, gasWords);
    if (data != EcuMatch::Same)
        return data;
    for (int n = 0; n < 75; ++n) {
        const auto bits = [&](int value) { return settingBits(origin.versionCode(), n, value); };
        if (!mayHold(origin.config, origin.sentConfig, n, answering.config[n], bits))
            return EcuMatch::OtherSettings;
    }
    return EcuMatch::Same;
}
