#pragma once
#include <array>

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

    // Data words that hold a whole set of settings: 0 until a good read or a LOAD
    // filled both blocks, then 22 or 50. No write sends words it does not know.
    int WordsKnown = 0;

    int EcuSettingsRead = 0;   // the blocks were read since the port was found
    int SettingsChanged = 0;
};
