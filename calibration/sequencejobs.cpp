#include "calibration/sequencejobs.h"
#include "calibration/calibrationstate.h"
#include "link/frameengine.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "ui/context.h"
#include <iterator>

namespace {

// A chain: the jobs that send the calibration exit's commands, settled, one a frame, and
// the job after them.
struct Chain {
    JobCode jobs[std::size(CalibrationExitCommands)];
    JobCode then;
};

constexpr Chain Chains[] = {
    {{JobCalExit, JobCalExitRestore, JobCalExitLeave}, JobCalStreamStop},
    {{JobStageRestart, JobStageRestartRestore, JobStageRestartLeave}, JobStageStart},
};

// After a stream stop the frame under way when it went out still comes, and on a busy
// line one or two sent before the ECU read it; a stream that runs on for this many
// frames did not hear the stop.
constexpr int StopNotHeardFrames = 10;

}  // namespace

int calibrationExitOver(int job) {
    const Chain &exit = Chains[0];
    const Chain &restart = Chains[1];
    for (std::size_t i = 0; i < std::size(restart.jobs); ++i)
        if (job == restart.jobs[i])
            return exit.jobs[i];
    return job == restart.then ? exit.then : JobCalExit;
}

void installSequenceJobs(Context &ctx, const std::function<void()> &baslatt,
                         std::function<void(const Command &sent)> told) {
    for (const Chain &chain : Chains)
        for (std::size_t i = 0; i < std::size(chain.jobs); ++i) {
            const JobCode next = i + 1 < std::size(chain.jobs) ? chain.jobs[i + 1] : chain.then;
            const Command command = CalibrationExitCommands[i];
            ctx.engine.addJob(Branch::Short, chain.jobs[i], [&ctx, next, command, told](const LiveFrame &) {
                ctx.jobs.JobCode = next;
                sendJobCommand(ctx, command);
                // Channel mode left puts every cylinder back: what a gas step asked is
                // taken back.
                if (command == cmd::ChannelModeLeave)
                    ctx.cal.GasStepAsked = 0;
                told(command);
                return FrameFlow::Continue;
            });
        }

    // 13: written straight away, once; the enrichment editor's close and the program's
    // exit wait for it. A stream that runs on past the frames still under way did not
    // hear the stop and is told again.
    ctx.engine.addJob(Branch::Short, JobCalStreamStop, [&ctx](const LiveFrame &) {
        CalibrationState &cal = ctx.cal;
        if (ctx.link.StreamStopped == 0 || ++cal.FramesAfterStop >= StopNotHeardFrames) {
            writeCommand(ctx, cmd::CalibrationStreamStop);
            cal.FramesAfterStop = 0;
        }
        ctx.jobs.KeepAliveCount = 0;
        ctx.timers[Timer21Watchdog].setEnabled(false);
        return FrameFlow::Continue;
    });

    // The stage begun again writes the page's gas pair first: after the silence that
    // stalled it, the stage page looks first which ECU answers.
    ctx.engine.addJob(Branch::Short, JobStageStart, [&baslatt](const LiveFrame &) {
        if (baslatt)
            baslatt();
        return FrameFlow::End;
    });
}
