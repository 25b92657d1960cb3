#include "link/sequences.h"
#include "link/commands.h"
#include "link/jobcodes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/portsearch.h"
#include "link/quietline.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/timer.h"
#include "platform/wait.h"
#include "platform/waitgate.h"
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// LinkState::LineHeld while the load's click sends the pages.
constexpr int LinePagesHeld = 2;

struct SequenceJob {
    int job;
    LineSequence sequence;
    int mode;  // the stream whose frames run the job
};

// Every job of a sequence. The live page's 328 and 327 belong to its exit while
// LiveExitPending is set, else to its fuel button.
constexpr SequenceJob SequenceJobs[] = {
    {JobPetrolSwitch, LineSequence::PetrolSwitch, ModeLiveStream},
    {JobPetrolForce, LineSequence::PetrolSwitch, ModeLiveStream},
    {JobPetrolSwitchEnd, LineSequence::PetrolSwitch, ModeLiveStream},
    {JobLiveStop, LineSequence::LiveStop, ModeLiveStream},
    {JobLiveStopForSensor, LineSequence::LiveStop, ModeLiveStream},
    {JobLivePetrol, LineSequence::LiveFuelSwitch, ModeLiveStream},
    {JobLivePetrolRelease, LineSequence::LiveFuelSwitch, ModeLiveStream},
    {JobLiveGasEnter, LineSequence::LiveFuelSwitch, ModeLiveStream},
    {JobLiveGas, LineSequence::LiveFuelSwitch, ModeLiveStream},
    {JobRpmSignalFirst, LineSequence::RpmSignal, ModeLiveStream},
    {JobRpmSignalSecond, LineSequence::RpmSignal, ModeLiveStream},
    {JobClearFaults, LineSequence::ClearFaults, ModeLiveStream},
    {JobMultiplierWrite, LineSequence::GasWrites, ModeCalibrationStream},
    {JobOffsetWrite, LineSequence::GasWrites, ModeCalibrationStream},
    {JobCalExit, LineSequence::CalExit, ModeCalibrationStream},
    {JobCalExitRestore, LineSequence::CalExit, ModeCalibrationStream},
    {JobCalExitLeave, LineSequence::CalExit, ModeCalibrationStream},
    {JobCalStreamStop, LineSequence::CalExit, ModeCalibrationStream},
    {JobStageRestart, LineSequence::StageRestart, ModeCalibrationStream},
    {JobStageRestartRestore, LineSequence::StageRestart, ModeCalibrationStream},
    {JobStageRestartLeave, LineSequence::StageRestart, ModeCalibrationStream},
    {JobStageStart, LineSequence::StageRestart, ModeCalibrationStream},
};

// The calibration exit's commands from the first-th on, then the short stream's stop.
std::vector<Command> calibrationExitFrom(std::size_t first) {
    std::vector<Command> rest(std::begin(CalibrationExitCommands) + first, std::end(CalibrationExitCommands));
    rest.push_back(cmd::CalibrationStreamStop);
    return rest;
}

// What a sequence still has to send, from its posted job on, to leave the ECU on petrol,
// out of channel mode and without a stream: written straight away when no frame comes to
// carry it. The restart and the calibration exit send the same three commands.
std::vector<Command> restOf(const JobState &jobs) {
    switch (jobs.JobCode) {
    case JobCalExit:
    case JobStageRestart:
        return calibrationExitFrom(0);
    case JobCalExitRestore:
    case JobStageRestartRestore:
        return calibrationExitFrom(1);
    case JobCalExitLeave:
    case JobStageRestartLeave:
        return calibrationExitFrom(2);
    case JobCalStreamStop:
    case JobStageStart:
        return calibrationExitFrom(3);
    case JobLivePetrol:
        if (jobs.LiveExitPending == 1)
            return {cmd::FuelSwitchToPetrol, cmd::ChannelRestoreAll, cmd::LiveStreamStop};
        return {};
    case JobLivePetrolRelease:
        if (jobs.LiveExitPending == 1)
            return {cmd::ChannelRestoreAll, cmd::LiveStreamStop};
        return {};
    case JobLiveStop:
    case JobLiveStopForSensor:
        return {cmd::LiveStreamStop};
    default:
        return {};
    }
}

// No frame came to carry the sequence: what it has left to send goes now, one command
// after another, and its jobs are dropped. A sequence that stops its stream stops it
// here, and a frame that still comes is no longer taken for it.
void endWithoutFrames(LinkContext &ctx) {
    JobState &jobs = ctx.jobs;
    const std::vector<Command> rest = restOf(jobs);
    for (const Command &command : rest)
        sendSettled(ctx, command);
    if (!rest.empty()) {
        ctx.link.RequestMode = ModeIdle;
        ctx.timers[Timer21Watchdog].setEnabled(false);
    }
    jobs.JobCode = JobNone;
    jobs.LiveExitPending = 0;
}

// The tool's milliseconds since the clock started (it runs faster under a test's clock).
double toolMsSince(const QElapsedTimer &clock) { return double(clock.elapsed()) * platform::timeScale(); }

// The last stream command was a stop, longer ago than a stopping stream may still send.
bool stopOutlived(const CarState &car) {
    return car.StopSent && car.SinceStop.isValid() && toolMsSince(car.SinceStop) > StoppingStreamMs;
}

// The stream stopped last runs on: its frames still come, unasked, long after the stop.
bool streamRunsOn(const LinkContext &ctx) {
    return stopOutlived(ctx.link.Car) && ctx.link.UnsolicitedBusy == 1 && ctx.link.RequestMode == ModeIdle;
}

// Frames come unasked: now, or within a stopping stream's second, for an adapter that
// hands them on in bursts leaves gaps the quiet timer takes for a silence.
bool answersUnasked(const LinkState &link) {
    return link.UnsolicitedBusy == 1 ||
           (link.SinceUnsolicited.isValid() && toolMsSince(link.SinceUnsolicited) < StoppingStreamMs);
}

// Waits until the stop has outlived a stopping stream's last second, measured from the
// stop itself (a timer of the same length may fire a little early, and the stream would
// never count as running on), then tells whether it runs on. A line quiet then is looked
// at a while longer: a machine that ran late, or reception muted while the way back
// settled, leaves input unread that the quiet timer took for a silence.
bool stoppedStreamRunsOn(LinkContext &ctx) {
    const CarState &car = ctx.link.Car;
    platform::waitUntilWithin("StreamEnd", 2 * StoppingStreamMs, [&] { return stopOutlived(car) || linkLost(ctx); });
    if (streamRunsOn(ctx))
        return true;
    if (!stopOutlived(car) || linkLost(ctx))
        return false;
    return !quietHolds(ctx) && streamRunsOn(ctx);
}

// Sends what brings the car back, one command after another, as nothing else pays.
void sendPaying(LinkContext &ctx, const std::vector<Command> &commands) {
    CarState &car = ctx.link.Car;
    car.Paying = true;
    for (const Command &command : commands)
        sendSettled(ctx, command);
    car.Paying = false;
}

}  // namespace

LineSequence runningSequence(const LinkContext &ctx) {
    if (lineHeld(ctx))
        return LineSequence::ProgramLoad;
    const JobState &jobs = ctx.jobs;
    for (const SequenceJob &entry : SequenceJobs) {
        if (entry.job != jobs.JobCode)
            continue;
        // The petrol switch's frames run its jobs until job 22 has stopped the stream.
        const bool asked = entry.sequence == LineSequence::PetrolSwitch || ctx.link.StreamStopped == 0;
        if (ctx.link.RequestMode != entry.mode || !asked)
            return LineSequence::None;
        const bool liveExit = (jobs.JobCode == JobLivePetrol || jobs.JobCode == JobLivePetrolRelease) &&
                              jobs.LiveExitPending == 1;
        return liveExit ? LineSequence::LiveExit : entry.sequence;
    }
    return LineSequence::None;
}

bool awaitSequenceEnd(LinkContext &ctx) {
    // A click handled meanwhile may start or take over a sequence (a page's stop over
    // its fuel switch): the wait goes on until none runs. Each sequence's wait ends by
    // its own bound.
    for (LineSequence running = runningSequence(ctx); running != LineSequence::None; running = runningSequence(ctx)) {
        const auto ended = [&] { return runningSequence(ctx) != running; };
        switch (running) {
        case LineSequence::ProgramLoad:
            // While the pages go, a waiter runs inside one of the load's own waits and
            // would never see them end.
            if (ctx.link.LineHeld == LinePagesHeld ||
                !platform::waitUntilWithin("ProgramLoadEnd", ProgramLoadHoldMs, ended))
                return false;
            break;
        case LineSequence::PetrolSwitch: {
            // As long as frames come; its silence ends it here as in the switch itself,
            // which may be waiting under this wait.
            const platform::Timer &silence = ctx.timers[Timer27PetrolSwitchSilence];
            const auto silent = [&] { return ctx.flags.PetrolSwitchSilent != 0 || !silence.enabled(); };
            platform::waitUntil("PetrolSwitchEnd", [&] { return ended() || silent(); });
            if (!ended())
                endSilentPetrolSwitch(ctx);
            break;
        }
        default:
            if (!platform::waitUntilWithin("SequenceEnd", SequenceEndMs, ended))
                endWithoutFrames(ctx);
            break;
        }
    }
    return true;
}

void postJob(LinkContext &ctx, int code) {
    awaitSequenceEnd(ctx);
    ctx.jobs.JobCode = code;
}

bool takeOverStreamStop(LinkContext &ctx, int code) {
    if (runningSequence(ctx) != LineSequence::LiveStop)
        return false;
    ctx.jobs.JobCode = code;
    return true;
}

bool sendLineCommand(LinkContext &ctx, const Command &command) {
    if (!awaitSequenceEnd(ctx))
        return false;
    // Channel mode begins a page's work: not once the window's close is kept.
    if (command == cmd::ChannelModeEnter)
        platform::closeIfKept();
    writeCommand(ctx, command);
    return true;
}

bool sequenceHeard(LinkContext &ctx) {
    CarState &car = ctx.link.Car;
    if (linkLost(ctx)) {
        // Nothing goes out any more, and no frame will carry what is left of the
        // sequence (the search that finds the ECU again drops it): what it had left to
        // change of fuel or channels is not heard.
        const std::vector<Command> rest = restOf(ctx.jobs);
        const bool unsent = std::any_of(rest.begin(), rest.end(), changesFuelOrChannels);
        return !unsent && exitHeard(car);
    }
    // The page has gone; what its exit still waits for is the ECU's. An exit's frames
    // follow each other within tens of milliseconds, so a good line ends the wait long
    // before the word would show and tells the fitter nothing; a wait that lasts says on
    // the status line that the tool waits for the ECU, as the petrol switch does, and
    // then what it found: a good frame paints it green, and without one it says what a
    // silence says (a lost link's own text stays, for it says what to press).
    const LineSequence running = runningSequence(ctx);
    const bool framesAwaited = running != LineSequence::None && running != LineSequence::ProgramLoad &&
                               running != LineSequence::PetrolSwitch;
    const auto ended = [&] { return runningSequence(ctx) != running; };
    if (framesAwaited && !platform::waitUntilWithin("SequenceHeard", WaitShownAfterMs, ended)) {
        ctx.status.showStatus(StatusTone::Searching, ctx.lang[42]);
        awaitSequenceEnd(ctx);
        if (!linkLost(ctx) && ctx.status.statusTone() == StatusTone::Searching)
            ctx.status.showStatus(StatusTone::Failed, ctx.lang[43]);
    }
    awaitSequenceEnd(ctx);
    if (linkLost(ctx))
        return exitHeard(car);
    // No frame told whether the return was heard, and the exit stopped the stream: the
    // stream's end tells instead. One that runs on did not hear the exit.
    if (!car.ShownOnGas && returnUntold(car) && car.StopSent && ctx.link.RequestMode == ModeIdle)
        car.ShownOnGas = stoppedStreamRunsOn(ctx);
    if (!car.ShownOnGas || linkLost(ctx))
        return exitHeard(car);
    // The frames made after the return to petrol show the car still on gas, or its
    // stream runs on: the ECU answers but did not hear it (a lost byte, an adapter whose
    // send side fails). The way back goes out once more, without frames; a stream that
    // then stops heard it.
    sendPaying(ctx, returnToRest(car));
    car.ShownOnGas = false;
    ctx.link.RequestMode = ModeIdle;
    ctx.timers[Timer21Watchdog].setEnabled(false);
    ctx.jobs.JobCode = JobNone;
    return !stoppedStreamRunsOn(ctx) && !linkLost(ctx);
}

bool owePetrolReturn(LinkContext &ctx) {
    if (ctx.link.Car.PetrolReturnDue)
        return false;
    ctx.link.Car.PetrolReturnDue = true;
    return true;
}

void sendPetrolReturnIfDue(LinkContext &ctx) {
    CarState &car = ctx.link.Car;
    if (!car.PetrolReturnDue)
        return;
    car.PetrolReturnDue = false;
    sendPaying(ctx, {std::begin(CalibrationExitCommands), std::end(CalibrationExitCommands)});
}

void stopUnaskedStream(LinkContext &ctx) {
    const int stream = ctx.link.Car.StreamAsked;
    std::vector<Command> stops;
    if (stream != ModeCalibrationStream)
        stops.push_back(cmd::LiveStreamStop);
    if (stream != ModeLiveStream)
        stops.push_back(cmd::CalibrationStreamStop);
    sendPaying(ctx, stops);
    sendPetrolReturnIfDue(ctx);
}

void payWhatIsOwed(LinkContext &ctx, const Command &next) {
    CarState &car = ctx.link.Car;
    const LinkState &link = ctx.link;
    // The heads of a block or image write go after the petrol switch, which paid; their
    // bytes follow at once.
    const bool writeHead = next == cmd::ConfigBlockWrite || next == cmd::DataBlockWrite || next == cmd::TypeImageStart;
    if (car.Paying || writeHead || lineHeld(ctx) || link.EcuConnected == 0 || link.SearchCycleRunning != 0 ||
        !ctx.port.isOpen())
        return;
    // A stream that runs on long past its stop did not hear the exit that stopped it:
    // it is stopped and the car taken back, quietly, for on a car at rest this changes
    // nothing. A return owed goes out once the ECU answers: its frames come unasked.
    const bool runsOn = streamRunsOn(ctx);
    if (!runsOn && !(car.PetrolReturnDue && answersUnasked(link)))
        return;
    if (runsOn)
        car.PetrolReturnDue = true;
    // The payment's settle ends here, ahead of the exchange it went before: its timer
    // would otherwise empty the input under that exchange's answer. A caller that muted
    // reception for its own command keeps it muted.
    platform::Timer &settle = ctx.timers[Timer11Settle];
    const bool settling = settle.enabled();
    const int muted = link.ReceiveMuted;
    stopUnaskedStream(ctx);
    settle.setEnabled(false);
    platform::pauseWithoutEvents(settle.interval());
    ctx.port.clearInput();
    ctx.link.ReceiveMuted = settling ? 0 : muted;
}

void bringToRest(LinkContext &ctx) {
    CarState &car = ctx.link.Car;
    if (!ctx.port.isOpen())
        return;
    const bool owed = car.PetrolReturnDue;
    car.PetrolReturnDue = false;
    std::vector<Command> rest = owed ? returnToRest(car) : toRest(car);
    // The program's own last command stops the long stream.
    std::erase(rest, cmd::LiveStreamStop);
    sendPaying(ctx, rest);
}

void endSequenceWithoutStream(LinkContext &ctx) { endWithoutFrames(ctx); }

void endEverySequence(LinkContext &ctx) {
    JobState &jobs = ctx.jobs;
    jobs.JobCode = JobNone;
    jobs.SavedJobCode = JobNone;
    jobs.LiveExitPending = 0;
    jobs.PetrolRequestSent = 0;
    for (const std::function<void()> &drop : ctx.sequenceLeftovers)
        drop();
}

void whenSequencesEnd(LinkContext &ctx, std::function<void()> drop) {
    ctx.sequenceLeftovers.push_back(std::move(drop));
}

void holdLine(LinkContext &ctx, bool held, LineHolder holder) {
    ctx.link.LineHeld = !held ? 0 : holder == LineHolder::Pages ? LinePagesHeld : 1;
}

bool lineHeld(const LinkContext &ctx) { return ctx.link.LineHeld != 0; }
