#pragma once
#include "link/livedecode.h"
#include "settings/ecuorigin.h"
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The working copies of the ECU's two settings blocks and what is decoded from them.
// Elements are single-precision numbers: a configuration position normally holds a
// whole 0..255, a data word a whole 0..65535 (signed quantities + 65536 when negative).
struct EcuBlocks {
    std::array<float, 75> ConfigBlock{};
    std::array<float, 50> DataBlock{};  // 22 words, 50 with the extended block
    std::array<int, 16> OptionFlags{};  // bits of positions 19 and 20
    std::array<int, 8> OptionFlags2{};  // bits of position 51
    int VersionCode = 0;                // DataBlock word 14
    int SemiEcu = 0;

    // Working calibration values decoded from the data block.
    float RefMultiplier = 0, RefOffset = 0, RefPetrolTime = 0;
    float GasMultiplier = 0, GasOffset = 0;
    float PetrolTimeSlope = 0, PetrolTimeOffset = 0;
    float MapEstimateSlope = 0, MapEstimateOffset = 0;
    float MapSensorGainRaw = 0, MapSensorOffsetRaw = 0;
    float RefGasTime = 0, RefGasTimeB = 0;

    // The size of the copy: the data words of the ECU it came from, 22 or 50; 0 until a
    // good read or a LOAD filled both blocks. SAVE stores as many, and no write sends
    // words it does not know.
    int WordsKnown = 0;

    // Injectors firing in groups or three cylinders, as the vehicle page and the
    // injection-type detection derive it from the stored code; the calibration openers
    // tick it for semi firmware. The injector preset and the calibration's expected
    // petrol time read it; Check10 of the controller values panel shows it.
    int SemiGroupMode = 0;

    int SettingsChanged = 0;
    // The fitter kept his edits when another ECU, or other settings, answered: they
    // stand, for the ECU they were read from, until he drops them, they are written
    // into it, or it answers an opener again (they are then changes like any other).
    // Meanwhile every opener and write first learns which ECU answers.
    int EditsKept = 0;
    int SemiNoticeShown = 0;   // the first good read of the run has passed its notice step

    // The ECU these blocks were read from, as it was read or last written.
    EcuOrigin Origin;
};

// Positions of the option bytes in the configuration block.
inline constexpr int OptionByteA = 19, OptionByteB = 20, OptionByteC = 51;

// A 16-bit setting of the configuration block, the low byte at `low`:
// 256 x high + low, each position taken as a whole number.
int configPair(const EcuBlocks &blocks, int low);
// Splits a whole 0..65535 into its two positions: low = value mod 256, high = value \ 256.
void setConfigPair(EcuBlocks &blocks, int low, int value);

// Packs OptionFlags and OptionFlags2 into positions 19, 20 and 51.
void konvert(EcuBlocks &blocks);
// Unpacks positions 19, 20 and 51 into the flag arrays; bits above bit 7 are dropped.
// The check boxes that mirror three of the flags are set by the pages that own them.
void tkonvert(EcuBlocks &blocks);

// Bit 0 of position 19 is 1 in everything written to ECUs of version codes 4..59. It is
// set on the byte itself: the flag array may be stale (a plain read leaves it so), and
// the byte is what the block carries.
void applyBitZeroRule(EcuBlocks &blocks);
bool bitZeroRuleApplies(int versionCode);

// What a long frame's decoding reads from the blocks; the pages add their own states
// (RpmScaleActive, RpmMultiplier, OemLambda, FuelLevelPageVisible).
LiveDecodeInputs decodeInputsFrom(const EcuBlocks &blocks);

// The version text of a version code; nothing for codes the table does not know.
std::optional<QString> versionText(int versionCode);
// Additive gas-offset ("semi") firmware: codes 45..49, 51 and 65..69.
bool isSemiVersion(int versionCode);

// signed(w): a word above 32768 is w - 65536; 32768 itself stays +32768.
double signedWord(double word);

// The working calibration values as the ECU read decodes them (offsets and the
// reference petrol time to 2 decimals, the reference petrol time unsigned), with
// RefGasTime and RefGasTimeB.
void decodeReadCalibration(EcuBlocks &blocks);
// The same as a settings-file load decodes them (3 decimals, the reference petrol
// time signed); RefGasTime and RefGasTimeB are left alone.
void decodeFileCalibration(EcuBlocks &blocks);
// SAVE: the working values back into data words 0..6 and 18..21.
void encodeCalibration(EcuBlocks &blocks);
// Data words 3 and 4 as the working gas multiplier and offset give them, as SAVE
// encodes them and as the calibration pages send them on their own.
std::array<std::int64_t, 2> gasPairWords(const EcuBlocks &blocks);
