#include "calibration/sequencejobs.h"
#include "calibration/calibrationstate.h"
#include "link/frameengine.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/wait.h"
#include "ui/context.h"

namespace {

// A step of a sequence: its command, settled, and the job of the next frame.
struct SequenceStep {
    JobCode job;
    Command command;
    JobCode next;
};

constexpr SequenceStep Steps[] = {
    {JobCalExit, cmd::FuelSwitchToPetrol, JobCalExitRestore},
    {JobCalExitRestore, cmd::ChannelRestoreAll, JobCalExitLeave},
    {JobCalExitLeave, cmd::ChannelModeLeave, JobCalStreamStop},
    {JobStageRestart, cmd::FuelSwitchToPetrol, JobStageRestartRestore},
    {JobStageRestartRestore, cmd::ChannelRestoreAll, JobStageRestartLeave},
    {JobStageRestartLeave, cmd::ChannelModeLeave, JobStageStart},
};

}  // namespace

void installSequenceJobs(Context &ctx, const std::function<void()> &baslatt) {
    for (const SequenceStep &step : Steps)
        ctx.engine.addJob(Branch::Short, step.job, [&ctx, step](const LiveFrame &) {
            ctx.jobs.JobCode = step.next;
            sendJobCommand(ctx, step.command);
            return FrameFlow::Continue;
        });

    // 13: written straight away; the enrichment editor's close waits for it.
    ctx.engine.addJob(Branch::Short, JobCalStreamStop, [&ctx](const LiveFrame &) {
        writeCommand(ctx, cmd::CalibrationStreamStop);
        ctx.jobs.KeepAliveCount = 0;
        ctx.cal.EnrichStopWait = 0;
        ctx.timers[Timer21Watchdog].setEnabled(false);
        platform::doEvents();
        return FrameFlow::Continue;
    });

    ctx.engine.addJob(Branch::Short, JobStageStart, [&baslatt](const LiveFrame &) {
        if (baslatt)
            baslatt();
        return FrameFlow::End;
    });
}
