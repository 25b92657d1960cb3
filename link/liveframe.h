#pragma once
#include <array>

// A live frame ends its first 20 bytes with two markers, long and short frames alike.
inline constexpr int FrameMarker = 0x55;
inline constexpr int FirstMarkerAt = 18;

// One live frame as received: E1 and 39 bytes (long) or 19 bytes (short). Every frame is
// decoded from its own copy, so a frame that arrives while another is being handled
// cannot change the values under it. Byte k of the frame is bytes[k].
struct LiveFrame {
    bool isLong = true;
    std::array<int, 40> bytes{};

    int RawFuelState() const { return bytes[1]; }
    int RawPetrolTimeLo() const { return bytes[2]; }
    int RawPetrolTimeHi() const { return bytes[3]; }
    int RawRpmPeriodLo() const { return bytes[4]; }
    int RawRpmPeriodHi() const { return bytes[5]; }
    int RawMapLo() const { return bytes[6]; }
    int MapValue() const { return bytes[7]; }
    int RawResetCauseLo() const { return bytes[8]; }
    int RawResetCauseHi() const { return bytes[9]; }
    int RawBlockSizeCode() const { return bytes[10]; }
    int RawCoolant() const { return bytes[11]; }
    int RawGasPressureLo() const { return bytes[12]; }
    int GasPressure() const { return bytes[13]; }
    int RawBatteryLo() const { return bytes[16]; }
    int RawBatteryHi() const { return bytes[17]; }
    int RawGasTemp() const { return bytes[20]; }
    int RawFuelLevel() const { return bytes[21]; }
    int RawChannelTimes(int k) const { return bytes[22 + k]; }  // k = 0..13
    int RawEcuStateLo() const { return bytes[36]; }
    int RawEcuStateHi() const { return bytes[37]; }
    int RawIndicators() const { return bytes[38]; }

    int length() const { return isLong ? 40 : 20; }
    bool markersGood() const {
        return bytes[FirstMarkerAt] == FrameMarker && bytes[FirstMarkerAt + 1] == FrameMarker;
    }
};
