#include "link/carstate.h"
#include "link/liveframe.h"
#include "platform/timer.h"
#include <algorithm>

namespace {

constexpr int PetrolBit = 0x20;      // frame byte 1
constexpr int GasInjectorsBit = 0x80;  // status word B
constexpr int SwitchOnGasBit = 0x04;   // status word B

// A frame still on its way when the command left was made before it: only the second
// good frame after it, read as it came, shows what the ECU made of it.
constexpr int FramesBeforeTold = 2;

// A request the ECU answered shows heard what went out just before it, in the same
// exchange (a return paid ahead of the request): at most this long before it (the
// tool's ms). What went out longer before may have gone into a silence since over.
constexpr int AnsweredSpanMs = 1000;

bool anyCylinder(const std::array<bool, 4> &cylinders) {
    return std::find(cylinders.begin(), cylinders.end(), true) != cylinders.end();
}

bool isRequest(const Command &command) {
    return command == cmd::LiveStreamStart || command == cmd::CalibrationStreamStart ||
           command == cmd::ConfigBlockRead || command == cmd::DataBlockRead;
}

std::array<CarState::Unheard *, 3> aspects(CarState &car) { return {&car.Fuel, &car.Cylinders, &car.ChannelMode}; }

// What the channel command asks of the cylinders and of channel mode; whether it changed
// either. Channel mode's end returns every cylinder to the fuel; its start leaves them.
struct ChannelChange {
    bool mode = false, cylinders = false;
};
ChannelChange channelCommand(CarState &car, int code) {
    auto &gas = car.CylindersAsked;
    const auto before = gas;
    const bool modeBefore = car.ChannelModeAsked;
    switch (code) {
    case channel::ModeEnter: car.ChannelModeAsked = true; break;
    case channel::ModeLeave:
        car.ChannelModeAsked = false;
        gas.fill(false);
        break;
    case 0x01: gas[1] = gas[2] = true; break;
    case 0x02: gas[0] = gas[3] = true; break;
    case 0x03: gas[3] = true; break;
    case channel::RestoreAll: gas.fill(false); break;
    case channel::PairRestore14: gas[0] = gas[3] = false; break;
    case channel::PairRestore23: gas[1] = gas[2] = false; break;
    default: break;
    }
    return {car.ChannelModeAsked != modeBefore, gas != before};
}

double toolMs(qint64 ms) { return double(ms) * platform::timeScale(); }

// A debt whose payment the ECU has shown heard is cleared; so is one whose aspects the
// tool has since asked off rest anew (gas, cylinders, channel mode), for the page that
// asked judges its own exit. The way back sent again shows nothing by itself.
void settle(CarState &car) {
    if (!car.PetrolReturnDue || !car.ReturnPaid || car.ShownUnheard)
        return;
    const std::array<bool, 3> askedAnew{car.GasAsked, anyCylinder(car.CylindersAsked), car.ChannelModeAsked};
    const std::array<CarState::Unheard *, 3> all = aspects(car);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->number != 0 && !(all[i]->number > car.PaidNumber && askedAnew[i]))
            return;
    car.PetrolReturnDue = false;
    car.ReturnTold = false;
    car.ReturnPaid = false;
}

void shownUnheard(CarState &car) {
    car.ShownUnheard = true;
    car.ReturnPaid = false;
}

// The last request was answered after its echo.
void requestAnswered(CarState &car) {
    car.RequestEchoed = false;
    for (CarState::Unheard *aspect : aspects(car))
        if (aspect->number != 0 && aspect->number < car.RequestNumber &&
            toolMs(car.RequestAtMs - aspect->atMs) <= AnsweredSpanMs)
            *aspect = {};
    settle(car);
    // An answer that came after the payment and did not show it heard: the payment may
    // have gone into a silence since over, and goes again.
    if (car.ReturnPaid && car.RequestNumber > car.PaidNumber)
        car.ReturnPaid = false;
}

// The frame's gas injectors, as far as a long frame shows them.
bool injectorsOn(const LiveFrame &frame) { return (frame.RawEcuStateLo() & GasInjectorsBit) != 0; }

// The car's own switch on gas (status word B bit 2, long frames): the car runs on gas
// by the fitter's choice, not because the ECU missed a return.
bool switchOnGas(const LiveFrame &frame) { return frame.isLong && (frame.RawEcuStateLo() & SwitchOnGasBit) != 0; }

}  // namespace

void noteCommandSent(CarState &car, const Command &command, bool streamSeen) {
    if (!car.Clock.isValid())
        car.Clock.start();
    const int number = ++car.Sent;
    if (!streamSeen)
        ++car.Run;
    const CarState::Unheard sent{number, car.Run, streamSeen, car.Clock.elapsed()};
    if (isRequest(command)) {
        // The same request again while the first one's answer is awaited: that answer
        // shows as much.
        if (command != car.Request || car.RequestNumber == 0 || !car.RequestEchoed) {
            car.Request = command;
            car.RequestNumber = number;
            car.RequestAtMs = sent.atMs;
            car.RequestEchoed = false;
        }
    }
    if (command == cmd::LiveStreamStart || command == cmd::CalibrationStreamStart) {
        car.StreamAsked = command == cmd::LiveStreamStart ? ModeLiveStream : ModeCalibrationStream;
        car.StopSent = false;
        return;
    }
    if (command == cmd::LiveStreamStop || command == cmd::CalibrationStreamStop) {
        // The same stop again while its stream still comes (the calibration exit's stop
        // job, a stream stopped until it is quiet) is judged from the first: the stream
        // must end within a second of that. A stop after a new way back is judged anew.
        if (!car.StopSent || car.ChangedSinceStop) {
            car.SinceStop.start();
            car.StopNumber = number;
            car.StopRun = car.Run;
            car.StreamSeenAtStop = streamSeen;
        }
        car.StopSent = true;
        car.ChangedSinceStop = false;
        return;
    }
    if (!changesFuelOrChannels(command))
        return;
    car.ChangedSinceStop = true;
    if (command == cmd::FuelSwitchToGas || command == cmd::FuelSwitchToPetrol) {
        car.GasAsked = command == cmd::FuelSwitchToGas;
        car.Fuel = sent;
        car.FramesSinceFuel = 0;
    } else {
        // A command that changes nothing asked of an aspect the ECU showed leaves it
        // shown: the live page restores cylinders it never put on gas.
        const ChannelChange change = channelCommand(car, command[2]);
        if (change.mode || car.ChannelMode.number != 0)
            car.ChannelMode = sent;
        if (change.cylinders || car.Cylinders.number != 0) {
            car.Cylinders = sent;
            car.FramesSinceCylinders = 0;
        }
    }
    // A return to petrol: the frames made after it tell whether it was heard, until
    // the car is asked onto gas again.
    if (command == cmd::FuelSwitchToPetrol) {
        car.FramesSinceReturn = 0;
        car.ShownUnheard = false;
    } else if (car.GasAsked || anyCylinder(car.CylindersAsked)) {
        car.FramesSinceReturn = -1;
        car.ShownUnheard = false;
    }
}

void noteEcho(CarState &car, const Command &echo) {
    if (car.RequestNumber != 0 && echo == car.Request)
        car.RequestEchoed = true;
}

void noteAnswer(CarState &car) {
    if (car.RequestEchoed)
        requestAnswered(car);
}

bool frameShowsGas(const LiveFrame &frame) {
    if ((frame.RawFuelState() & PetrolBit) == 0)
        return true;
    return frame.isLong && injectorsOn(frame);
}

void noteGoodFrame(CarState &car, const LiveFrame &frame, bool behind) {
    car.SinceFrame.start();
    noteAnswer(car);
    if (behind)
        return;
    const bool onPetrol = (frame.RawFuelState() & PetrolBit) != 0;
    if (car.FramesSinceFuel >= 0 && ++car.FramesSinceFuel >= FramesBeforeTold && car.Fuel.number != 0 &&
        onPetrol != car.GasAsked)
        car.Fuel = {};
    if (car.FramesSinceCylinders >= 0 && ++car.FramesSinceCylinders >= FramesBeforeTold &&
        car.Cylinders.number != 0 && frame.isLong &&
        injectorsOn(frame) == (car.GasAsked || anyCylinder(car.CylindersAsked)))
        car.Cylinders = {};
    // After a return to petrol: the fuel bit made after it, and the gas injectors made
    // after the cylinders' own return too, showing gas say the ECU did not hear.
    const bool afterCylinders = car.FramesSinceCylinders < 0 || car.FramesSinceCylinders >= FramesBeforeTold;
    const bool showsGas = !onPetrol || (frame.isLong && afterCylinders && injectorsOn(frame));
    if (car.FramesSinceReturn >= 0 && ++car.FramesSinceReturn >= FramesBeforeTold && showsGas && !switchOnGas(frame))
        shownUnheard(car);
    settle(car);
}

void noteStopHeard(CarState &car) {
    if (!car.StreamSeenAtStop)
        return;
    for (CarState::Unheard *aspect : aspects(car))
        if (aspect->number != 0 && aspect->number < car.StopNumber && aspect->seen && aspect->run == car.StopRun)
            *aspect = {};
    settle(car);
}

void noteStopOutrun(CarState &car) { shownUnheard(car); }

bool restAsked(const CarState &car) {
    return !car.GasAsked && !car.ChannelModeAsked && !anyCylinder(car.CylindersAsked);
}

bool commandUnheard(const CarState &car) {
    return car.Fuel.number != 0 || car.Cylinders.number != 0 || car.ChannelMode.number != 0;
}

bool restShown(const CarState &car) { return restAsked(car) && !commandUnheard(car) && !car.PetrolReturnDue; }

bool exitHeard(const CarState &car) {
    const bool fuel = car.GasAsked || car.Fuel.number == 0;
    const bool cylinders = anyCylinder(car.CylindersAsked) || car.Cylinders.number == 0;
    const bool mode = car.ChannelModeAsked || car.ChannelMode.number == 0;
    return fuel && cylinders && mode && !car.ShownUnheard;
}

bool petrolShown(const CarState &car) {
    // Short frames carry no gas injectors: a cylinders' return that went out on the
    // stream's frames stands until a frame shows otherwise.
    const bool cylinders = car.Cylinders.number == 0 || car.Cylinders.seen;
    return !car.GasAsked && !anyCylinder(car.CylindersAsked) && !returnToPay(car) && car.Fuel.number == 0 &&
           cylinders && !car.ShownUnheard;
}

bool returnUntold(const CarState &car) {
    return car.FramesSinceReturn >= 0 && car.FramesSinceReturn < FramesBeforeTold;
}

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
    if (car.GasAsked || anyCylinder(car.CylindersAsked) || car.Fuel.number != 0 || car.Cylinders.number != 0) {
        commands.push_back(cmd::FuelSwitchToPetrol);
        commands.push_back(cmd::ChannelRestoreAll);
    }
    if (car.ChannelModeAsked || car.ChannelMode.number != 0)
        commands.push_back(cmd::ChannelModeLeave);
    if (withStop && !car.StopSent && car.StreamAsked != ModeIdle)
        commands.push_back(stopOf(car.StreamAsked));
    return commands;
}

bool oweReturn(CarState &car, bool tell) {
    if (!car.PetrolReturnDue) {
        car.PetrolReturnDue = true;
        car.ReturnPaid = false;
    }
    if (!tell || car.ReturnTold)
        return false;
    car.ReturnTold = true;
    return true;
}

void notePaid(CarState &car) {
    car.ReturnPaid = true;
    car.PaidNumber = car.Sent;
    car.ShownUnheard = false;
}

void notePaymentLost(CarState &car) { car.ReturnPaid = false; }

bool returnToPay(const CarState &car) { return car.PetrolReturnDue && !car.ReturnPaid; }
