#include "link/carstate.h"
#include "link/liveframe.h"
#include <algorithm>

namespace {

constexpr int PetrolBit = 0x20;      // frame byte 1
constexpr int GasInjectorsBit = 0x80;  // status word B
constexpr int SwitchOnGasBit = 0x04;   // status word B

// A frame still on its way when the command left was made before it: only the second
// good frame after a return to petrol, read as it came, can tell that it was not heard.
constexpr int FramesBeforeTold = 2;

bool anyCylinder(const std::array<bool, 4> &cylinders) {
    return std::find(cylinders.begin(), cylinders.end(), true) != cylinders.end();
}

void channelCommand(CarState &car, int code) {
    auto &gas = car.CylindersAsked;
    switch (code) {
    case channel::ModeEnter:
    case channel::ModeLeave:
        car.ChannelModeAsked = code == channel::ModeEnter;
        gas.fill(false);
        return;
    case 0x01: gas[1] = gas[2] = true; return;
    case 0x02: gas[0] = gas[3] = true; return;
    case 0x03: gas[3] = true; return;
    case channel::RestoreAll: gas.fill(false); return;
    case channel::PairRestore14: gas[0] = gas[3] = false; return;
    case channel::PairRestore23: gas[1] = gas[2] = false; return;
    default: return;
    }
}

}  // namespace

void noteCommandSent(CarState &car, const Command &command) {
    if (command == cmd::LiveStreamStart || command == cmd::CalibrationStreamStart) {
        car.StreamAsked = command == cmd::LiveStreamStart ? ModeLiveStream : ModeCalibrationStream;
        car.StopSent = false;
        return;
    }
    if (command == cmd::LiveStreamStop || command == cmd::CalibrationStreamStop) {
        car.StopSent = true;
        car.SinceStop.start();
        return;
    }
    if (!changesFuelOrChannels(command))
        return;
    car.CommandUnheard = true;
    if (command == cmd::FuelSwitchToGas || command == cmd::FuelSwitchToPetrol)
        car.GasAsked = command == cmd::FuelSwitchToGas;
    else
        channelCommand(car, command[2]);
    // A return to petrol: the frames made after it tell whether it was heard, until
    // the car is asked onto gas again.
    if (command == cmd::FuelSwitchToPetrol) {
        car.FramesSinceReturn = 0;
        car.ShownOnGas = false;
    } else if (car.GasAsked || anyCylinder(car.CylindersAsked)) {
        car.FramesSinceReturn = -1;
        car.ShownOnGas = false;
    }
}

bool frameShowsGas(const LiveFrame &frame) {
    if ((frame.RawFuelState() & PetrolBit) == 0)
        return true;
    return frame.isLong && (frame.RawEcuStateLo() & GasInjectorsBit) != 0;
}

namespace {
// The car's own switch on gas (status word B bit 2, long frames): the car runs on gas
// by the fitter's choice, not because the ECU missed a return.
bool switchOnGas(const LiveFrame &frame) { return frame.isLong && (frame.RawEcuStateLo() & SwitchOnGasBit) != 0; }
}  // namespace

void noteGoodFrame(CarState &car, const LiveFrame &frame, bool behind) {
    car.CommandUnheard = false;
    if (car.FramesSinceReturn < 0 || behind)
        return;
    if (++car.FramesSinceReturn >= FramesBeforeTold && frameShowsGas(frame) && !switchOnGas(frame))
        car.ShownOnGas = true;
}

bool restAsked(const CarState &car) {
    return !car.GasAsked && !car.ChannelModeAsked && !anyCylinder(car.CylindersAsked);
}

bool returnUntold(const CarState &car) {
    return car.FramesSinceReturn >= 0 && car.FramesSinceReturn < FramesBeforeTold;
}

bool exitHeard(const CarState &car) { return !car.CommandUnheard && !car.ShownOnGas; }

namespace {
Command stopOf(int stream) { return stream == ModeLiveStream ? cmd::LiveStreamStop : cmd::CalibrationStreamStop; }
}  // namespace

std::vector<Command> returnToRest(const CarState &car) {
    std::vector<Command> commands{cmd::FuelSwitchToPetrol, cmd::ChannelRestoreAll, cmd::ChannelModeLeave};
    if (car.StreamAsked != ModeIdle)
        commands.push_back(stopOf(car.StreamAsked));
    return commands;
}

std::vector<Command> toRest(const CarState &car, bool withStop) {
    std::vector<Command> commands;
    if (car.GasAsked || anyCylinder(car.CylindersAsked)) {
        commands.push_back(cmd::FuelSwitchToPetrol);
        commands.push_back(cmd::ChannelRestoreAll);
    }
    if (car.ChannelModeAsked)
        commands.push_back(cmd::ChannelModeLeave);
    if (withStop && !car.StopSent && car.StreamAsked != ModeIdle)
        commands.push_back(stopOf(car.StreamAsked));
    return commands;
}
