#pragma once
#include <array>

// Every three-byte message the tool sends the ECU, and the reply codes that follow an
// echo. No other file spells these bytes.

// Reply codes that follow the echo.
inline constexpr int LiveFrameCode = 0xE1;
inline constexpr int ConfigBlockCode = 0xFC;
inline constexpr int DataBlockCode = 0xFB;
inline constexpr int BootloaderCode = 0xFF;

// Three-byte messages to the ECU.
using Command = std::array<int, 3>;

// 21 21 nn: the injector channel commands, by their third byte (ChannelSelect is 01..04).
namespace channel {
inline constexpr int ModeLeave = 0x00;
inline constexpr int ModeEnter = 0x05;
inline constexpr int RestoreAll = 0x0A;
inline constexpr int PairRestore14 = 0x14;
inline constexpr int PairRestore23 = 0x15;
}  // namespace channel

namespace cmd {
// Requests the ECU answers (after the echo of their three bytes).
inline constexpr Command LiveStreamStart{0xAA, 0x37, 0x02};
inline constexpr Command CalibrationStreamStart{0xAA, 0x4D, 0x02};
inline constexpr Command ConfigBlockRead{0xAA, 0x42, 0x02};
inline constexpr Command DataBlockRead{0xAA, 0x58, 0x02};
inline constexpr Command TypeImageReadback{0x3F, 0x3F, 0x3F};
inline constexpr Command InjectionTypeQuery{0x29, 0x79, 0x1F};

// The heads of the block and image writes; the block or the image follows.
inline constexpr Command ConfigBlockWrite{0x46, 0x42, 0x02};
inline constexpr Command DataBlockWrite{0x46, 0x58, 0x02};
inline constexpr Command TypeImageStart{0xA3, 0xA3, 0xA3};

// Commands without an answer.
inline constexpr Command LiveStreamStop{0xAA, 0x37, 0x00};
inline constexpr Command CalibrationStreamStop{0xAA, 0x4D, 0x00};
inline constexpr Command KeepAliveCommand{0x3F, 0x96, 0x29};
inline constexpr Command PetrolSwitchRequest{0x4E, 0xD3, 0xE7};
inline constexpr Command FuelSwitchToPetrol{0x16, 0x16, 0x0F};
inline constexpr Command FuelSwitchToGas{0x16, 0x16, 0x01};
inline constexpr Command RpmSignalCommand{0xB3, 0xB4, 0xB5};
inline constexpr Command ClearFaultsCommand{0x43, 0xA8, 0x45};
inline constexpr Command SwitchTestCommand{0x24, 0x69, 0x37};
inline constexpr Command TypeImageDone{0xE9, 0xE9, 0xE9};

constexpr Command ChannelCommand(int subCode) { return {0x21, 0x21, subCode}; }
inline constexpr Command ChannelModeEnter = ChannelCommand(channel::ModeEnter);
inline constexpr Command ChannelModeLeave = ChannelCommand(channel::ModeLeave);
inline constexpr Command ChannelRestoreAll = ChannelCommand(channel::RestoreAll);
inline constexpr Command PairRestore14 = ChannelCommand(channel::PairRestore14);
inline constexpr Command PairRestore23 = ChannelCommand(channel::PairRestore23);
inline constexpr Command ChannelSelect01 = ChannelCommand(0x01);  // cylinders 2 and 3 to gas
inline constexpr Command ChannelSelect02 = ChannelCommand(0x02);  // cylinders 1 and 4 to gas
inline constexpr Command ChannelSelect03 = ChannelCommand(0x03);  // the automatic calibration's second group

// 19 70 nn: one pulse of a component (05 the electrovalve, 01..04 gas injectors 1..4).
constexpr Command ActuatorPulseCommand(int component) { return {0x19, 0x70, component}; }

// The gas multiplier (16384 = 1.0) and offset (2000 = 1 ms) writes: low byte, code,
// high byte.
constexpr Command GasMultiplierWrite(int low, int high) { return {low, 0x2C, high}; }
constexpr Command GasOffsetWrite(int low, int high) { return {low, 0x63, high}; }
}  // namespace cmd

// 16 16 nn and 21 21 nn: what puts the car on gas or back, cylinder by cylinder or whole.
constexpr bool changesFuelOrChannels(const Command &command) {
    return (command[0] == 0x16 && command[1] == 0x16) || (command[0] == 0x21 && command[1] == 0x21);
}
