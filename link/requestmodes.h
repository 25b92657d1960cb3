#pragma once

// What the next reply is (RequestMode), by name with the number beside it, and the
// length each reply is awaited at (reply code plus payload, without the echo).
enum RequestMode : int {
    ModeIdle = 0,               // input is thrown away; a live frame in it raises UnsolicitedBusy
    ModeStartup = 1,            // input stays in the buffer
    ModeLiveStream = 3,         // long live frames (or the boot loader's answer)
    ModeConfigRead = 4,         // the configuration block
    ModeCalibrationStream = 5,  // short live frames
    ModeDataRead = 51,          // the data block
};

inline constexpr int LongFrameLength = 40;        // E1 + 39 bytes
inline constexpr int ShortFrameLength = 20;       // E1 + 19 bytes
inline constexpr int ConfigReplyLength = 76;      // FC + 75 bytes
inline constexpr int DataReplyLength = 45;        // FB + 22 words
inline constexpr int ExtendedDataReplyLength = 101;  // FB + 50 words
