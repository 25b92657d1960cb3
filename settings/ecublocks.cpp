/*
 * Converts between the raw settings blocks and the working values the pages edit. The option bytes
 * are packed from and unpacked into the flag arrays, 16-bit settings are split over two
 * configuration positions, and calibration data words are scaled into working numbers and back. A
 * read or file load decodes the words into the working values, and encodeCalibration writes them
 * back before a save. konvert and tkonvert likewise copy between the flag arrays and the option
 * bytes, so whichever side was changed last has to be converted before the other is used. Version
 * codes are classified by fixed ranges.
 */
#include "settings/ecublocks.h"
#include "platform/numbers.h"

using platform::roundHalfEven;
using platform::roundRatio;
using platform::toWhole;

namespace {

// Flag i becomes bit i: flags 1,0,1,0,0,0,0,0 pack to 5.
int packBits(const int *flags) {
    int value = 0;
    for (int i = 0; i < 8; ++i)
        value += flags[i] << i;
    return value;
}

// Takes the low eight bits, lowest first: 5 unpacks to 1,0,1,0,0,0,0,0.
void unpackBits(float byte, int *flags) {
    int v = int(toWhole(byte));
    for (int i = 0; i < 8; ++i) {
        flags[i] = v % 2;
        v /= 2;
    }
}

std::int64_t wordOf(float element) { return toWhole(element); }

// A signed quantity as a word: + 65536 when negative.
float wordOfSigned(double value) {
    // Example: -3 becomes 65533; 0 and positive wholes pass unchanged.
    const std::int64_t whole = toWhole(value);
    return float(whole < 0 ? whole + 65536 : whole);
}

}  // namespace

// Example: positions 10 = 52 and 11 = 18 give 256 × 18 + 52 = 4660.
int configPair(const EcuBlocks &blocks, int low) {
    return int(256 * wordOf(blocks.ConfigBlock[low + 1]) + wordOf(blocks.ConfigBlock[low]));
}

// 4660 splits back into 52 and 18; values are not bounded, so 70000 would leave 273 in the high
// position.
void setConfigPair(EcuBlocks &blocks, int low, int value) {
    blocks.ConfigBlock[low] = float(value % 256);
    blocks.ConfigBlock[low + 1] = float(value / 256);
}

void konvert(EcuBlocks &blocks) {
    blocks.ConfigBlock[OptionByteA] = float(packBits(&blocks.OptionFlags[0]));
    blocks.ConfigBlock[OptionByteB] = float(packBits(&blocks.OptionFlags[8]));
    blocks.ConfigBlock[OptionByteC] = float(packBits(&blocks.OptionFlags2[0]));
}

void tkonvert(EcuBlocks &blocks) {
    unpackBits(blocks.ConfigBlock[OptionByteA], &blocks.OptionFlags[0]);
    unpackBits(blocks.ConfigBlock[OptionByteB], &blocks.OptionFlags[8]);
    unpackBits(blocks.ConfigBlock[OptionByteC], &blocks.OptionFlags2[0]);
}

bool bitZeroRuleApplies(int versionCode) { return versionCode > 3 && versionCode < 60; }

// Only bit 0 is forced: a byte of 6 becomes 7, and other bits are kept.
void applyBitZeroRule(EcuBlocks &blocks) {
    if (bitZeroRuleApplies(blocks.VersionCode))
        blocks.ConfigBlock[OptionByteA] = float(wordOf(blocks.ConfigBlock[OptionByteA]) | 1);
}

// The table is searched first; 47 gives "1.09 semi". Codes 4..39 and 52..59 fall past the table
// and the 70 check and get nothing.
std::optional<QString> versionText(int code) {
    struct Row { int from, to; const char *text; };
    static constexpr Row Rows[] = {
        {0, 0, "1.05"},       {1, 1, "1.06"},       {2, 2, "1.07"},  {3, 3, "1.08"},
        {40, 44, "1.09"},     {50, 50, "1.09"},     {45, 49, "1.09 semi"},
        {51, 51, "1.09 semi"}, {60, 64, "1.10"},    {65, 69, "1.10 semi"},
    };
    for (const Row &row : Rows)
        if (code >= row.from && code <= row.to)
            return QString::fromLatin1(row.text);
    if (code >= 70)
        return QStringLiteral("1.11");
    return std::nullopt;
}

bool isSemiVersion(int code) {
    return (code >= 45 && code <= 49) || code == 51 || (code >= 65 && code <= 69);
}

// Example: 32769 gives -32767 and 65535 gives -1.
double signedWord(double word) { return word > 32768 ? word - 65536 : word; }

void decodeReadCalibration(EcuBlocks &b) {
    const auto &w = b.DataBlock;
    b.RefMultiplier = float(roundRatio(wordOf(w[0]), 16384, 3));
    b.RefOffset = float(roundRatio(std::int64_t(signedWord(double(wordOf(w[1])))), 2000, 2));
    b.RefPetrolTime = float(roundRatio(wordOf(w[2]), 2000, 2));
    // Both gas times use the already rounded reference values; only RefGasTime is rounded again
    // afterwards, and RefGasTimeB keeps its full precision.
    b.RefGasTime = (b.RefPetrolTime - b.RefOffset) * b.RefMultiplier;
    b.RefGasTimeB = (b.RefPetrolTime + b.RefOffset) * b.RefMultiplier;
    b.RefGasTime = float(roundHalfEven(b.RefGasTime, 3));
    b.GasMultiplier = float(roundRatio(wordOf(w[3]), 16384, 3));
    b.GasOffset = float(roundRatio(std::int64_t(signedWord(double(wordOf(w[4])))), 2000, 2));
    b.PetrolTimeSlope = w[18] * 1.526E-6f;
    // A word of 32768 gives an offset of 0, and 33768 gives 1.
    b.PetrolTimeOffset = (w[19] - 32768.0f) / 1000.0f;
    b.MapEstimateSlope = w[20];
    b.MapEstimateOffset = float(signedWord(w[21]));
    b.MapSensorGainRaw = w[5];
    b.MapSensorOffsetRaw = w[6];
}

// Unlike the read decode, word 2 is taken as signed, and offsets and the petrol time keep 3
// decimals.
void decodeFileCalibration(EcuBlocks &b) {
    const auto &w = b.DataBlock;
    auto signedWordOf = [&](int i) { return std::int64_t(signedWord(double(wordOf(w[i])))); };
    b.RefMultiplier = float(roundRatio(wordOf(w[0]), 16384, 3));
    b.RefOffset = float(roundRatio(signedWordOf(1), 2000, 3));
    b.RefPetrolTime = float(roundRatio(signedWordOf(2), 2000, 3));
    b.GasMultiplier = float(roundRatio(wordOf(w[3]), 16384, 3));
    b.GasOffset = float(roundRatio(signedWordOf(4), 2000, 3));
    b.MapSensorGainRaw = w[5];
    b.MapSensorOffsetRaw = w[6];
    b.PetrolTimeSlope = w[18] * 1.526E-6f;
    b.PetrolTimeOffset = (w[19] - 32768.0f) / 1000.0f;
    b.MapEstimateSlope = w[20];
    b.MapEstimateOffset = float(signedWord(w[21]));
}

// Only words 0..6 and 18..21 are written; the version word 14 and the words of the extended block
// keep what they held. Example: a RefOffset of -0.5 gives -1000, stored as 64536.
void encodeCalibration(EcuBlocks &b) {
    auto &w = b.DataBlock;
    w[0] = float(toWhole(double(b.RefMultiplier) * 16384));
    w[1] = wordOfSigned(double(b.RefOffset) * 2000);
    w[2] = wordOfSigned(double(b.RefPetrolTime) * 2000);
    const auto gas = gasPairWords(b);
    w[3] = float(gas[0]);
    w[4] = float(gas[1]);
    w[5] = b.MapSensorGainRaw;
    w[6] = b.MapSensorOffsetRaw;
    // The division and the added 32768 undo the read decode of words 18 and 19.
    w[18] = float(toWhole(double(b.PetrolTimeSlope) / 1.526E-6));
    w[19] = float(toWhole(double(b.PetrolTimeOffset) * 1000 + 32768));
    w[20] = float(toWhole(b.MapEstimateSlope));
    w[21] = wordOfSigned(b.MapEstimateOffset);
}

// Shared by encodeCalibration and by the comparison with the origin, so the gas words sent on
// their own are computed the same way as those SAVE stores.
std::array<std::int64_t, 2> gasPairWords(const EcuBlocks &b) {
    return {toWhole(double(b.GasMultiplier) * 16384), std::int64_t(wordOfSigned(double(b.GasOffset) * 2000))};
}

// The flags are read from the arrays, not the option bytes, so they show the last tkonvert or
// edit; flag 11 is bit 3 of position 20, and OptionFlags2[1] is bit 1 of position 51.
LiveDecodeInputs decodeInputsFrom(const EcuBlocks &blocks) {
    LiveDecodeInputs in;
    in.GroupFill = int(toWhole(blocks.ConfigBlock[57]));
    in.VersionCode = blocks.VersionCode;
    in.P1SensorType = blocks.OptionFlags[11];
    in.RpmSignalConnected = blocks.OptionFlags2[1];
    in.MapEstimateSlope = blocks.MapEstimateSlope;
    in.MapEstimateOffset = blocks.MapEstimateOffset;
    return in;
}
