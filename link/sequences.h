#pragma once
#include "link/commands.h"
#include <functional>

struct LinkContext;

// The command sequences the frame engine carries out over many frames, one command a
// frame, and the program load, which holds the line while it runs. A sequence's state is
// the posted JobCode (with LiveExitPending for the live page's exit); the program load
// says itself that it runs. This is the one place that knows which sequence runs.
enum class LineSequence {
    None,
    PetrolSwitch,    // 21 → 75 → 22: back to petrol and the long stream stopped (benzkontrol)
    LiveStop,        // 23, 27: the long stream's stop, on its next frame
    LiveFuelSwitch,  // 328 → 327 or 330 → 331, then the job set aside: the live page's fuel button
    LiveExit,        // 328 → 327 → 23: the live page left off gas
    RpmSignal,       // 133 → 134
    ClearFaults,     // 115
    GasWrites,       // 14 → 15: the manual page's multiplier and offset
    CalExit,         // 111 → 71 → 72 → 13: a calibration page left or a gas step stopped
    StageRestart,    // 112 → 171 → 172 → 113: a stalled gas step begun again
    ProgramLoad,     // a type image on its way to the ECU and back
};

// What takes the ECU out of a calibration, in this order: back to petrol, the channels
// restored, channel mode left. The calibration exit and the stage restart send them, one
// a frame.
inline constexpr Command CalibrationExitCommands[] = {cmd::FuelSwitchToPetrol, cmd::ChannelRestoreAll,
                                                      cmd::ChannelModeLeave};

// The sequence under way: the program load while it holds the line, else the sequence of
// the posted job while the stream whose frames run that job is asked for. A job of a
// stream that was stopped, or of the other stream, runs on no frame: it is left over.
LineSequence runningSequence(const LinkContext &ctx);

// How long a job posted over a sequence waits for the sequence's frames to end it.
inline constexpr int SequenceEndMs = 3000;

// An ECU that answers does so within a frame or two: a wait on its frames (a petrol
// switch, an exit) that has heard nothing for this long shows the fitter that the tool
// waits for the ECU. A good line ends such a wait long before, and shows nothing.
inline constexpr int WaitShownAfterMs = 1000;

// How long the late input of a stream that is stopping may last (the frame under way and
// one more, well within it): a stream that runs on past it was asked for by no one.
inline constexpr int StoppingStreamMs = 1000;

// The longest the program load's read-back holds the line: it ends by its own limit
// (60 s).
inline constexpr int ProgramLoadHoldMs = 90000;

// A click or a page's opener posts its job: the sequence under way ends first. The post
// waits for the sequence's frames, at most SequenceEndMs; an ECU that sent none by then
// has the rest written straight away (what takes it back to petrol, out of channel mode
// and stops its stream), and the sequence's jobs are dropped; what that rest changes of
// fuel or channels no frame showed heard, and it is owed, quietly. The petrol switch is
// waited for while its frames come (the fitter may be turning its switch) and ends as
// the switch does after its silence; the program load's read-back is waited for at most
// ProgramLoadHoldMs, its pages not at all. Never inside a frame or a tick, which may not
// wait: the sequences' own jobs set JobCode themselves.
void postJob(LinkContext &ctx, int code);

// postJob's wait alone, for a click that starts an exchange without a job of its own (a
// block read, a stage started from its button). false when the program load still
// holds the line (the waiter runs inside one of the load's own waits): nothing may be
// written then.
bool awaitSequenceEnd(LinkContext &ctx);

// A stop of the long stream still waiting for its frame (job 23 or 27) is pointless when
// the stream is asked for again at once: code takes its place, and true. Otherwise
// nothing changes. For the poster that sends the stream's request right after (the
// petrol switch).
bool takeOverStreamStop(LinkContext &ctx, int code);

// A command outside the frame engine's jobs that stops a stream or changes fuel or
// channel mode (a page's leave, the flow test's channels, a calibration page's
// channel mode): the sequence under way ends first, for the command would cut it short,
// then the command goes out. false, with nothing written, when the program load holds
// the line. Channel mode is not entered once the window's close is kept: the close is
// carried out instead (platform::closeIfKept).
bool sendLineCommand(LinkContext &ctx, const Command &command);

// Told and owed. A page that drives the car asks, once its exit, stop or switch is
// posted, whether the ECU heard it: the sequence is carried to its end first (its frames
// waited for at most SequenceEndMs, the rest sent without them when none come, so that
// an ECU that hears but garbles its answers is still taken back). Heard means the ECU
// showed it (link/carstate.h exitHeard): what is asked at rest was shown by a frame made
// after it, or by the stream's end within a second of the exit's stop that went out on
// the stream's frames (a good frame alone shows nothing of channel mode), and no frame
// made after the return showed the car on gas. Where the frames show it unheard, or the
// stream runs on past the stop, the way back goes out once more without frames, and is
// heard when the stream then ends within its second. What was sent without frames (into
// a silence, a garble, a cut) is not heard. The port gone, nothing more is sent: what
// the sequence still had to send was not heard. Never inside a frame or a tick.
//
// StreamEnd::NotAwaited, for the program's end that then sends the way back from the
// record anyway (link/carstate.h toRest): the stream's end is not waited for, and an exit
// that only it could show is not taken as unheard; what the frames showed unheard still
// is.
enum class StreamEnd { Awaited, NotAwaited };
bool sequenceHeard(LinkContext &ctx, StreamEnd streamEnd = StreamEnd::Awaited);

// What the ECU may not have heard is owed: the first exchange of any kind takes it back
// to petrol and out of channel mode before anything else, and the debt is cleared only
// once the ECU shows that payment heard. tell: true when the fitter is to be told now,
// once a debt (ui/petrolnottold.h tells); without it the debt is owed quietly.
bool owePetrolReturn(LinkContext &ctx, bool tell);
// The ECU answers: a return owed and not yet paid goes out now, one command after
// another.
void sendPetrolReturnIfDue(LinkContext &ctx);

// The one place every exchange with the ECU passes (writeCommand, sendRequest before it
// sets anything) pays what is owed first, whether the ECU streams or is quiet: a return
// owed and not yet paid goes out, a stream nobody asked for stopped first. Paid once, it
// does not go again before every command of the exchange, only once the ECU showed it
// unheard (link/carstate.h). A stream that runs on long past its stop did not hear the
// exit: it is stopped and the car taken back, quietly. Never while the program load
// holds the line, during a search, or for the heads of a block or image write (the
// petrol switch before them paid).
void payWhatIsOwed(LinkContext &ctx, const Command &next);

// The program's end: what brings the car to rest from what it was asked and what it has
// not shown heard (link/carstate.h toRest), or the whole way back when a return is owed,
// goes out without frames, whatever page is open; the long stream's stop is left to the
// program's own last command. Nothing with the port closed.
void bringToRest(LinkContext &ctx);

// Frames nobody asked for keep coming: a stream whose stop went into a silence runs on.
// The ECU answers, so the return owed is paid and the stream stopped with its own stop
// (the stream last asked for; both stops when none was), rather than waited on for ever;
// the stream's end then shows the payment heard.
void stopUnaskedStream(LinkContext &ctx);

// A sequence posted while no stream is asked for to carry it (the data log's start
// stops the live stream while its file is chosen): what it has left to send is written
// straight away, as for an ECU that sends no frame, and its jobs are dropped.
void endSequenceWithoutStream(LinkContext &ctx);

// The link was lost, or a search for the ECU begins: no sequence goes on and nothing is
// left posted, here or in the layers above (each registers what it drops), so the page
// opened on the ECU found next starts from nothing pending.
void endEverySequence(LinkContext &ctx);
void whenSequencesEnd(LinkContext &ctx, std::function<void()> drop);

// The program load holds the line from its first page to the read-back's end: nothing
// but the load writes to it or empties its input (no watchdog, no keep-alive). Its pages
// go from its own click, so every other handler then runs inside one of the load's
// waits; the read-back runs from the receive event.
enum class LineHolder { Readback, Pages };
void holdLine(LinkContext &ctx, bool held, LineHolder holder = LineHolder::Readback);
bool lineHeld(const LinkContext &ctx);
