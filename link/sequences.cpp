#include "link/sequences.h"
#include "link/commands.h"
#include "link/jobcodes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/portsearch.h"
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
// What it sent of fuel or channels no frame can show heard: it is owed, quietly (a page
// that judges its exit tells).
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
    if (ctx.port.isOpen() && std::any_of(rest.begin(), rest.end(), changesFuelOrChannels) &&
        !exitHeard(ctx.link.Car))
        owePetrolReturn(ctx, false);
}

// The tool's milliseconds since the clock started (it runs faster under a test's clock).
double toolMsSince(const QElapsedTimer &clock) { return double(clock.elapsed()) * platform::timeScale(); }

// The last stream command was a stop, longer ago than a stopping stream may still send.
bool stopOutlived(const CarState &car) {
    return car.StopSent && car.SinceStop.isValid() && toolMsSince(car.SinceStop) > StoppingStreamMs;
}

// The input came later than a second after the stop.
bool afterTheStopsSecond(const CarState &car, const QElapsedTimer &input) {
    return input.isValid() && car.SinceStop.isValid() &&
           double(car.SinceStop.elapsed() - input.elapsed()) * platform::timeScale() > StoppingStreamMs;
}

// The stream stopped last runs on: its frames still come, unasked, later than a second
// after the stop.
bool streamRunsOn(const LinkContext &ctx) {
    const LinkState &link = ctx.link;
    return stopOutlived(link.Car) && link.UnsolicitedBusy == 1 && link.RequestMode == ModeIdle &&
           afterTheStopsSecond(link.Car, link.SinceUnsolicited);
}

// The stopped stream's input comes now: frames nobody asked for, or the short stream's
// frames still read after the calibration exit's stop (whose job stays posted and sends
// the stop again while they come).
bool stoppedStreamComes(LinkContext &ctx) {
    const LinkState &link = ctx.link;
    if (link.StreamStopped != 1)
        return false;
    const int quietMs = ctx.timers[Timer24UnsolicitedQuiet].interval();
    const QElapsedTimer &frame = link.Car.SinceFrame;
    return link.UnsolicitedBusy == 1 || (frame.isValid() && toolMsSince(frame) < quietMs);
}

// The stopped stream's input came later than a second after its stop.
bool stoppedStreamOutlivedItsStop(LinkContext &ctx) {
    const CarState &car = ctx.link.Car;
    return ctx.link.StreamStopped == 1 &&
           (afterTheStopsSecond(car, ctx.link.SinceUnsolicited) || afterTheStopsSecond(car, car.SinceFrame));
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
    if (!stopOutlived(car) || linkLost(ctx))
        return false;
    if (stoppedStreamOutlivedItsStop(ctx))
        return true;
    QElapsedTimer looking;
    looking.start();
    const QElapsedTimer &frame = car.SinceFrame;
    const auto comes = [&] {
        return ctx.link.StreamStopped == 1 &&
               (ctx.link.UnsolicitedBusy == 1 || (frame.isValid() && frame.elapsed() <= looking.elapsed()));
    };
    return platform::waitUntilWithin("StreamEndHolds", ctx.timers[Timer24UnsolicitedQuiet].interval(), comes) &&
           !linkLost(ctx);
}

// The stop went out while its stream's input came, and since then the line has been
// quiet for the quiet timer's length, the last input within the stop's second: the
// stream's end shows the stop heard, without a wait. For the exchanges that do not judge
// an exit of their own (a payment the stop went with, a page left with the link lost);
// a page's exit waits for the whole second (stoppedStreamRunsOn). A line still bringing
// input, or input waiting unread, shows nothing yet.
bool stopShownHeardAlready(LinkContext &ctx) {
    const CarState &car = ctx.link.Car;
    const LinkState &link = ctx.link;
    const int quietMs = ctx.timers[Timer24UnsolicitedQuiet].interval();
    if (!car.StopSent || !car.StreamSeenAtStop || stoppedStreamComes(ctx) || ctx.port.bytesWaiting() > 0 ||
        toolMsSince(car.SinceStop) < quietMs)
        return false;
    // The last input, a frame or one nobody asked for, came within the stop's second.
    return !afterTheStopsSecond(car, link.SinceUnsolicited) && !afterTheStopsSecond(car, car.SinceFrame);
}

// Sends what brings the car back, one command after another, as nothing else pays.
void sendPaying(LinkContext &ctx, const std::vector<Command> &commands) {
    CarState &car = ctx.link.Car;
    car.Paying = true;
    for (const Command &command : commands)
        sendSettled(ctx, command);
    car.Paying = false;
}

// A return owed goes out: paid once it has all left a port still open (the probe of a
// search pays too), and then owed until the ECU shows it heard.
void payReturn(LinkContext &ctx, const std::vector<Command> &commands) {
    sendPaying(ctx, commands);
    if (ctx.link.Car.PetrolReturnDue && ctx.port.isOpen())
        notePaid(ctx.link.Car);
}

// The last stop, sent while its stream's input came, judged by the stream's end: one
// that runs on past its second did not hear it, nor what went with it; one that ended
// heard both. Waits for that second (link/sequences.h).
void judgeStop(LinkContext &ctx) {
    CarState &car = ctx.link.Car;
    if (stoppedStreamRunsOn(ctx))
        noteStopOutrun(car);
    else if (!linkLost(ctx))
        noteStopHeard(car);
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

bool sequenceHeard(LinkContext &ctx, StreamEnd streamEnd) {
    CarState &car = ctx.link.Car;
    const auto heardBeforeTheLoss = [&] {
        if (stopShownHeardAlready(ctx))
            noteStopHeard(car);
        return exitHeard(car);
    };
    if (linkLost(ctx)) {
        // Nothing goes out any more, and no frame will carry what is left of the
        // sequence (the search that finds the ECU again drops it): what it had left to
        // change of fuel or channels is not heard.
        const std::vector<Command> rest = restOf(ctx.jobs);
        const bool unsent = std::any_of(rest.begin(), rest.end(), changesFuelOrChannels);
        return !unsent && heardBeforeTheLoss();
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
        return heardBeforeTheLoss();
    if (exitHeard(car))
        return true;
    // What no frame showed, the stream's end shows, when the exit's stop went out on its
    // frames: one that runs on did not hear the exit. The program's end that sends the
    // way back anyway does not wait for it.
    const bool stopMayShow = !car.ShownUnheard && car.StopSent && car.StreamSeenAtStop &&
                             ctx.link.StreamStopped == 1;
    if (stopMayShow) {
        if (streamEnd == StreamEnd::NotAwaited && !stopShownHeardAlready(ctx))
            return true;
        judgeStop(ctx);
    }
    if (!car.ShownUnheard || linkLost(ctx))
        return exitHeard(car);
    // The frames made after the return to petrol show the car still on gas, or its
    // stream runs on: the ECU answers but did not hear it (a lost byte, an adapter whose
    // send side fails). The way back goes out once more, without frames; a stream that
    // then stops heard it.
    sendPaying(ctx, returnToRest(car));
    car.ShownUnheard = false;
    ctx.link.RequestMode = ModeIdle;
    ctx.timers[Timer21Watchdog].setEnabled(false);
    ctx.jobs.JobCode = JobNone;
    if (streamEnd == StreamEnd::NotAwaited)
        return false;
    judgeStop(ctx);
    return !linkLost(ctx) && exitHeard(car);
}

bool owePetrolReturn(LinkContext &ctx, bool tell) { return oweReturn(ctx.link.Car, tell); }

void sendPetrolReturnIfDue(LinkContext &ctx) {
    if (returnToPay(ctx.link.Car))
        payReturn(ctx, {std::begin(CalibrationExitCommands), std::end(CalibrationExitCommands)});
}

void stopUnaskedStream(LinkContext &ctx) {
    // One that ran on past its stop did not hear it, nor what went with it.
    if (streamRunsOn(ctx))
        noteStopOutrun(ctx.link.Car);
    const int stream = ctx.link.Car.StreamAsked;
    std::vector<Command> stops;
    if (stream != ModeCalibrationStream)
        stops.push_back(cmd::LiveStreamStop);
    if (stream != ModeLiveStream)
        stops.push_back(cmd::CalibrationStreamStop);
    // A return owed goes first, while the stream still comes: the stream's end within a
    // second of the stop then shows both heard.
    sendPetrolReturnIfDue(ctx);
    sendPaying(ctx, stops);
}

void payWhatIsOwed(LinkContext &ctx, const Command &next) {
    CarState &car = ctx.link.Car;
    const LinkState &link = ctx.link;
    // A stop whose stream has ended showed heard what went with it, a payment too.
    if (stopShownHeardAlready(ctx))
        noteStopHeard(car);
    // The heads of a block or image write go after the petrol switch, which paid; their
    // bytes follow at once.
    const bool writeHead = next == cmd::ConfigBlockWrite || next == cmd::DataBlockWrite || next == cmd::TypeImageStart;
    if (car.Paying || writeHead || lineHeld(ctx) || link.EcuConnected == 0 || link.SearchCycleRunning != 0 ||
        !ctx.port.isOpen())
        return;
    // A stream that runs on long past its stop did not hear the exit that stopped it:
    // it is stopped and the car taken back, quietly, for on a car at rest this changes
    // nothing. A return owed goes out first whether the ECU streams or is quiet.
    const bool runsOn = streamRunsOn(ctx);
    if (!runsOn && !returnToPay(car))
        return;
    if (runsOn)
        owePetrolReturn(ctx, false);
    // The payment's settle ends here, ahead of the exchange it went before: its timer
    // would otherwise empty the input under that exchange's answer. A caller that muted
    // reception for its own command keeps it muted.
    platform::Timer &settle = ctx.timers[Timer11Settle];
    const bool settling = settle.enabled();
    const int muted = link.ReceiveMuted;
    if (runsOn || answersUnasked(link))
        stopUnaskedStream(ctx);
    else
        sendPetrolReturnIfDue(ctx);
    settle.setEnabled(false);
    platform::pauseWithoutEvents(settle.interval());
    ctx.port.clearInput();
    ctx.link.ReceiveMuted = settling ? 0 : muted;
}

void bringToRest(LinkContext &ctx) {
    CarState &car = ctx.link.Car;
    if (!ctx.port.isOpen())
        return;
    std::vector<Command> rest = car.PetrolReturnDue ? returnToRest(car) : toRest(car);
    // The program's own last command stops the long stream.
    std::erase(rest, cmd::LiveStreamStop);
    payReturn(ctx, rest);
}

void endSequenceWithoutStream(LinkContext &ctx) { endWithoutFrames(ctx); }

void endEverySequence(LinkContext &ctx) {
    // A payment the ECU had not shown heard may have gone into the loss: it goes again.
    notePaymentLost(ctx.link.Car);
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
