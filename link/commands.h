#pragma once
#include <array>

// Reply codes that follow the echo.
inline constexpr int LiveFrameCode = 0xE1;
inline constexpr int ConfigBlockCode = 0xFC;
inline constexpr int DataBlockCode = 0xFB;
inline constexpr int BootloaderCode = 0xFF;

// Three-byte messages to the ECU.
using Command = std::array<int, 3>;

namespace cmd {
inline constexpr Command LiveStreamStart{0xAA, 0x37, 0x02};
inline constexpr Command LiveStreamStop{0xAA, 0x37, 0x00};
inline constexpr Command CalibrationStreamStart{0xAA, 0x4D, 0x02};
inline constexpr Command CalibrationStreamStop{0xAA, 0x4D, 0x00};
inline constexpr Command ConfigBlockRead{0xAA, 0x42, 0x02};
inline constexpr Command DataBlockRead{0xAA, 0x58, 0x02};
inline constexpr Command KeepAliveCommand{0x3F, 0x96, 0x29};
inline constexpr Command PetrolSwitchRequest{0x4E, 0xD3, 0xE7};
inline constexpr Command FuelSwitchToPetrol{0x16, 0x16, 0x0F};
inline constexpr Command FuelSwitchToGas{0x16, 0x16, 0x01};
inline constexpr Command TypeImageReadback{0x3F, 0x3F, 0x3F};
inline constexpr Command RpmSignalCommand{0xB3, 0xB4, 0xB5};
inline constexpr Command ClearFaultsCommand{0x43, 0xA8, 0x45};
inline constexpr Command ChannelModeEnter{0x21, 0x21, 0x05};
inline constexpr Command ChannelRestoreAll{0x21, 0x21, 0x0A};
inline constexpr Command ChannelModeLeave{0x21, 0x21, 0x00};
inline constexpr Command ChannelSelect01{0x21, 0x21, 0x01};  // cylinders 2 and 3 to gas
inline constexpr Command ChannelSelect02{0x21, 0x21, 0x02};  // cylinders 1 and 4 to gas
inline constexpr Command ChannelSelect03{0x21, 0x21, 0x03};  // the automatic calibration's second group
inline constexpr Command PairRestore14{0x21, 0x21, 0x14};
inline constexpr Command PairRestore23{0x21, 0x21, 0x15};
}  // namespace cmd
