#include "shell/livepagejobs.h"
#include "link/context.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livepagestate.h"
#include "link/livevalues.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "shell/form1.h"
#include "shell/form6.h"
#include "shell/frame12.h"
#include <QListWidget>
#include <QPushButton>

bool isLiveSwitchJob(int code) {
    return code == JobLivePetrolRelease || code == JobLivePetrol || code == JobLiveGasEnter ||
           code == JobLiveGas;
}

void saveJobToResume(JobState &jobs) {
    if (!isLiveSwitchJob(jobs.JobCode))
        jobs.SavedJobCode = jobs.JobCode;
}

int jobToResume(const JobState &jobs) {
    return isLiveSwitchJob(jobs.SavedJobCode) ? 0 : jobs.SavedJobCode;
}

namespace {

void enableFuelButton(Context &ctx) { ctx.form1.livePage->Command54->setEnabled(true); }

FrameFlow jobRpmSignalSecond(Context &ctx, const LiveFrame &) {
    ctx.jobs.JobCode = JobNone;
    ctx.jobs.KeepAliveCount = 0;
    writeCommand(ctx, cmd::RpmSignalCommand);
    platform::doEvents();
    return FrameFlow::Continue;
}

FrameFlow jobRpmSignalFirst(Context &ctx, const LiveFrame &) {
    // 134 is tested before 133, so the second command goes out on the next frame.
    ctx.jobs.JobCode = JobRpmSignalSecond;
    ctx.jobs.KeepAliveCount = 0;
    writeCommand(ctx, cmd::RpmSignalCommand);
    platform::doEvents();
    return FrameFlow::Continue;
}

FrameFlow jobLiveGas(Context &ctx, const LiveFrame &) {
    ctx.jobs.JobCode = jobToResume(ctx.jobs);
    sendJobCommand(ctx, cmd::FuelSwitchToGas);
    enableFuelButton(ctx);
    return FrameFlow::End;
}

FrameFlow jobLiveGasEnter(Context &ctx, const LiveFrame &) {
    ctx.jobs.JobCode = JobLiveGas;
    sendJobCommand(ctx, cmd::ChannelModeEnter);
    enableFuelButton(ctx);
    return FrameFlow::End;
}

FrameFlow jobLivePetrolRelease(Context &ctx, const LiveFrame &) {
    if (ctx.livePage.LiveExitPending == 1) {
        ctx.livePage.LiveExitPending = 0;
        ctx.jobs.JobCode = JobLiveStop;
    } else {
        ctx.jobs.JobCode = jobToResume(ctx.jobs);
    }
    sendJobCommand(ctx, cmd::ChannelRestoreAll);
    enableFuelButton(ctx);
    return FrameFlow::End;
}

FrameFlow jobLivePetrol(Context &ctx, const LiveFrame &) {
    ctx.jobs.JobCode = JobLivePetrolRelease;
    sendJobCommand(ctx, cmd::FuelSwitchToPetrol);
    enableFuelButton(ctx);
    return FrameFlow::End;
}

}  // namespace

void installLivePageJobs(Context &ctx) {
    const std::pair<JobCode, FrameFlow (*)(Context &, const LiveFrame &)> jobs[] = {
        {JobRpmSignalSecond, jobRpmSignalSecond}, {JobRpmSignalFirst, jobRpmSignalFirst},
        {JobLiveGas, jobLiveGas},                 {JobLiveGasEnter, jobLiveGasEnter},
        {JobLivePetrolRelease, jobLivePetrolRelease}, {JobLivePetrol, jobLivePetrol},
    };
    for (const auto &[code, run] : jobs)
        ctx.engine.addJob(Branch::Long, code,
                          [&ctx, run = run](const LiveFrame &frame) { return run(ctx, frame); });
}
