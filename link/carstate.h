#pragma once
#include "link/commands.h"
#include "link/requestmodes.h"
#include <QElapsedTimer>
#include <array>
#include <vector>

struct LiveFrame;

// What the car is, as far as the tool knows: what the ECU was asked, set by each command
// as it leaves the port, and what its good frames confirm. Every end brings the car to
// rest from this record, never from which page is open.
struct CarState {
    // Asked.
    bool GasAsked = false;                // 16 16 01, until 16 16 0F
    bool ChannelModeAsked = false;        // 21 21 05, until 21 21 00
    std::array<bool, 4> CylindersAsked{}; // cylinders switched to gas in channel mode
    int StreamAsked = ModeIdle;           // the stream last asked for (kept after its stop)
    bool StopSent = false;                // the last stream command was a stop
    QElapsedTimer SinceStop;              // runs from that stop
    // Heard. A command that changes fuel or channel mode went out and no good frame came
    // since: the ECU may not have heard it. Where a frame can tell (the fuel bit, the gas
    // injectors), a frame made after a return to petrol that shows the car on gas says it
    // was not heard.
    bool CommandUnheard = false;
    int FramesSinceReturn = -1;           // good frames since a return to petrol went out; -1 none
    bool ShownOnGas = false;              // such a frame showed the car on gas
    // The ECU may still be on gas or in channel mode and the fitter was told once: the
    // first exchange once the ECU answers takes it back before anything else.
    bool PetrolReturnDue = false;
    bool Paying = false;                  // the way back goes out now: nothing else pays
};

// The record as the command leaves the port.
void noteCommandSent(CarState &car, const Command &command);
// A good frame: what it confirms. behind: more input waits than the frame was long, so
// the tool reads frames late and this one may have been made before the last command.
void noteGoodFrame(CarState &car, const LiveFrame &frame, bool behind = false);
// The frame shows the car on gas: byte 1 bit 5 clear (not on petrol), or in a long frame
// status word B bit 7 set (gas injectors active).
bool frameShowsGas(const LiveFrame &frame);
// Nothing asked of the car keeps it off petrol or in channel mode.
bool restAsked(const CarState &car);
// The exit was heard: every command followed by a good frame, and no frame made after a
// return to petrol showed the car on gas.
bool exitHeard(const CarState &car);
// The way back whatever was asked, then the stream's stop: for an exit carried again and
// a return owed.
std::vector<Command> returnToRest(const CarState &car);
// A return to petrol went out and no frame read as it came has told yet whether it was
// heard (frames read behind the line, or the stream stopped first).
bool returnUntold(const CarState &car);
// What brings the car to rest from what it was asked, one command after another: back
// to petrol with its channels restored when it was asked onto gas, channel mode left,
// the stream asked for stopped unless it was. withStop false leaves the stream alone.
std::vector<Command> toRest(const CarState &car, bool withStop = true);
