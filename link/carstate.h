#pragma once
#include "link/commands.h"
#include "link/requestmodes.h"
#include <QElapsedTimer>
#include <array>
#include <vector>

struct LiveFrame;

// What the car is, as far as the tool knows: what the ECU was asked, set by each command
// as it leaves the port, and what the ECU showed of it. Every end brings the car to rest
// from this record, never from which page is open.
struct CarState {
    // Asked.
    bool GasAsked = false;                // 16 16 01, until 16 16 0F
    bool ChannelModeAsked = false;        // 21 21 05, until 21 21 00
    std::array<bool, 4> CylindersAsked{}; // cylinders switched to gas in channel mode
    int StreamAsked = ModeIdle;           // the stream last asked for (kept after its stop)
    bool StopSent = false;                // the last stream command was a stop
    QElapsedTimer SinceStop;              // runs from that stop (the first of its repeats)

    // Heard means the ECU showed it. Each command leaving the port is numbered; an aspect
    // of the car (its fuel, its cylinders, channel mode) keeps the number of the last
    // command that changed it until the ECU shows that command heard, and 0 then. What
    // shows it: for the fuel, a frame made after it that shows the fuel asked; for the
    // cylinders, a long frame made after it whose gas injectors show what was asked; for
    // every aspect, a stop the ECU heard (the stream it stopped ended within its second)
    // that went out with it while the stream's input came, or a request the ECU answered
    // that went out just after it. A good frame by itself shows nothing of channel mode,
    // and nothing else clears an aspect: no wait, failed look, page close or passing of
    // time. What is sent without frames stays unheard until something shows it.
    struct Unheard {
        int number = 0;    // 0: heard, or nothing asked of it since the tool began
        int run = 0;       // the run of commands sent while the stream's input came
        bool seen = false; // the stream's input came as it left
        qint64 atMs = 0;   // when it left, on the record's clock
    };
    Unheard Fuel, Cylinders, ChannelMode;
    int Sent = 0;                         // commands numbered so far
    int Run = 0;                          // a command sent while no input came begins a new run
    QElapsedTimer Clock;                  // the record's clock: runs from the first command
    int FramesSinceFuel = -1;             // good frames read as they came since the last fuel command
    int FramesSinceCylinders = -1;        // the same since the last cylinder command
    int FramesSinceReturn = -1;           // the same since a return to petrol, until gas is asked again
    // The ECU showed that it did not hear: a frame made after a return to petrol showed
    // the car on gas, or the stream ran on past its stop.
    bool ShownUnheard = false;
    int StopNumber = 0;                   // the last stop's number
    int StopRun = -1;                     // its run
    bool StreamSeenAtStop = false;        // the stream's input came as it left
    bool ChangedSinceStop = false;        // fuel or channels asked since that stop
    Command Request{};                    // the last request answered after its echo (a stream, a block)
    int RequestNumber = 0;
    qint64 RequestAtMs = 0;
    bool RequestEchoed = false;           // its echo came back; its answer follows
    QElapsedTimer SinceFrame;             // runs from the last good frame

    // Owed. What was unheard when a page ended: the first exchange once the line allows
    // takes the car back to petrol and out of channel mode before anything else, and the
    // debt is cleared only once the ECU showed that payment heard.
    bool PetrolReturnDue = false;
    bool ReturnTold = false;              // the fitter was told of this debt
    bool ReturnPaid = false;              // the payment went out and waits to be shown heard
    int PaidNumber = 0;                   // the payment's last command
    bool Paying = false;                  // the way back goes out now: nothing else pays
};

// The record as the command leaves the port. streamSeen: the stream's input came just
// before (a good frame, or input nobody asked for), so a stop can be shown heard by the
// stream's end, and what went with it.
void noteCommandSent(CarState &car, const Command &command, bool streamSeen = false);
// The three bytes read back as a request's echo: the answer after it shows the request
// heard.
void noteEcho(CarState &car, const Command &echo);
// A block answered its echoed request: the request was heard, and what went just before
// it.
void noteAnswer(CarState &car);
// A good frame: what it shows. behind: more input waits than the frame was long, so the
// tool reads frames late and this one may have been made before the last command.
void noteGoodFrame(CarState &car, const LiveFrame &frame, bool behind = false);
// The stream ended within its second after the last stop, which went out while its
// input came: the stop was heard, and what went out with it.
void noteStopHeard(CarState &car);
// The stream ran on past its stop: the stop was not heard, nor what went with it.
void noteStopOutrun(CarState &car);
// The frame shows the car on gas: byte 1 bit 5 clear (not on petrol), or in a long frame
// status word B bit 7 set (gas injectors active).
bool frameShowsGas(const LiveFrame &frame);
// Nothing asked of the car keeps it off petrol or in channel mode.
bool restAsked(const CarState &car);
// Something that changes fuel or channel mode went out and the ECU has not shown it.
bool commandUnheard(const CarState &car);
// The car is at rest as far as the ECU showed: nothing asked keeps it off rest, nothing
// unheard, nothing owed.
bool restShown(const CarState &car);
// The exit was heard: whatever is asked at rest (petrol, the cylinders back, channel
// mode left) the ECU showed, and nothing showed it unheard. What is still asked off rest
// (the live page keeps channel mode) is no part of the question.
bool exitHeard(const CarState &car);
// The frames show the car on petrol: nothing it was asked keeps a cylinder on gas, no
// return owed is left unpaid, a frame made after the last fuel command showed petrol, the cylinders'
// return was shown or went out on the stream's frames (short frames carry no gas
// injectors), and nothing showed a command unheard (channel mode alone keeps every
// cylinder on petrol).
bool petrolShown(const CarState &car);
// A return to petrol went out and no frame read as it came has told yet what the ECU
// made of it.
bool returnUntold(const CarState &car);
// The way back whatever was asked, then the stream's stop: for an exit carried again and
// a return owed.
std::vector<Command> returnToRest(const CarState &car);
// What brings the car to rest from what it was asked and what it has not shown heard,
// one command after another: back to petrol with its channels restored, channel mode
// left, the stream asked for stopped unless it was. withStop false leaves the stream
// alone.
std::vector<Command> toRest(const CarState &car, bool withStop = true);

// The debt. owe: what is unheard is owed; with tell, true when the fitter is to be told
// now (once a debt). The payment, once it went out; its hearing clears the debt (the
// notes above call settle); the ECU showing it unheard, or the link lost since, has it
// paid again.
bool oweReturn(CarState &car, bool tell);
void notePaid(CarState &car);
void notePaymentLost(CarState &car);
bool returnToPay(const CarState &car);
