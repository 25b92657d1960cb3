/*
 * Defines the long-frame jobs of the live pages as chains: each job sets the next JobCode and then
 * sends its command, so the next long frame runs the next step. Switching to petrol runs
 * JobLivePetrol, then JobLivePetrolRelease, then either the saved job or JobLiveStop. Switching to
 * gas runs JobLiveGasEnter, then JobLiveGas, then the saved job. The RPM signal goes First, then
 * Second, then none. saveJobToResume and jobToResume carry the job that was interrupted across a
 * switch. The switch jobs end the frame, while the RPM jobs let it continue.
 */
#include "shell/livepagejobs.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "shell/frame12.h"
#include "ui/context.h"
#include <QPushButton>

bool isLiveSwitchJob(int code) {
    return code == JobLivePetrolRelease || code == JobLivePetrol || code == JobLiveGasEnter ||
           code == JobLiveGas;
}

// When the current job is itself a switch, the job saved by the first switch is kept instead of
// being overwritten by the switch.
void saveJobToResume(JobState &jobs) {
    if (!isLiveSwitchJob(jobs.JobCode))
        jobs.SavedJobCode = jobs.JobCode;
}

int jobToResume(const JobState &jobs) {
    // A saved switch code resumes as 0 (no job), so a finished switch can never restart a switch
    // chain.
    return isLiveSwitchJob(jobs.SavedJobCode) ? 0 : jobs.SavedJobCode;
}

namespace {

FrameFlow jobRpmSignalSecond(Context &ctx, Frame12 &) {
    // Only the second send clears the job, and KeepAliveCount is reset after each command.
    ctx.jobs.JobCode = JobNone;
    ctx.jobs.KeepAliveCount = 0;
    writeCommand(ctx, cmd::RpmSignalCommand);
    return FrameFlow::Continue;
}

FrameFlow jobRpmSignalFirst(Context &ctx, Frame12 &) {
    // 134 is tested before 133, so the second command goes out on the next frame.
    ctx.jobs.JobCode = JobRpmSignalSecond;
    ctx.jobs.KeepAliveCount = 0;
    writeCommand(ctx, cmd::RpmSignalCommand);
    return FrameFlow::Continue;
}

FrameFlow jobLiveGas(Context &ctx, Frame12 &page) {
    ctx.jobs.JobCode = jobToResume(ctx.jobs);
    sendJobCommand(ctx, cmd::FuelSwitchToGas);
    // This re-enables the button that fuelSwitchClicked disabled, once the last command of the gas
    // chain has gone out.
    page.Command54->setEnabled(true);
    return FrameFlow::End;
}

FrameFlow jobLiveGasEnter(Context &ctx, Frame12 &page) {
    ctx.jobs.JobCode = JobLiveGas;
    sendJobCommand(ctx, cmd::ChannelModeEnter);
    // GasSwitchSent stays true until the petrol release clears it.
    page.GasSwitchSent = true;
    page.Command54->setEnabled(true);
    return FrameFlow::End;
}

FrameFlow jobLivePetrolRelease(Context &ctx, Frame12 &page) {
    // Leaving the live page sets LiveExitPending, so instead of resuming a job the chain ends in
    // JobLiveStop.
    if (ctx.jobs.LiveExitPending == 1) {
        ctx.jobs.LiveExitPending = 0;
        ctx.jobs.JobCode = JobLiveStop;
    } else {
        ctx.jobs.JobCode = jobToResume(ctx.jobs);
    }
    sendJobCommand(ctx, cmd::ChannelRestoreAll);
    page.GasSwitchSent = false;
    page.Command54->setEnabled(true);
    return FrameFlow::End;
}

FrameFlow jobLivePetrol(Context &ctx, Frame12 &page) {
    ctx.jobs.JobCode = JobLivePetrolRelease;
    sendJobCommand(ctx, cmd::FuelSwitchToPetrol);
    page.Command54->setEnabled(true);
    return FrameFlow::End;
}

}  // namespace

void installLivePageJobs(Context &ctx, Frame12 &page) {
    const std::pair<JobCode, FrameFlow (*)(Context &, Frame12 &)> jobs[] = {
        {JobRpmSignalSecond, jobRpmSignalSecond}, {JobRpmSignalFirst, jobRpmSignalFirst},
        {JobLiveGas, jobLiveGas},                 {JobLiveGasEnter, jobLiveGasEnter},
        {JobLivePetrolRelease, jobLivePetrolRelease}, {JobLivePetrol, jobLivePetrol},
    };
    for (const auto &[code, run] : jobs)
        ctx.engine.addJob(Branch::Long, code,
                          [&ctx, &page, run = run](const LiveFrame &) { return run(ctx, page); });
}
