/*
 * Runs the long-frame jobs that the live page, the data log, the RPM signal option, the MAP sensor
 * calibration and the fault clearing post. Each job acts on one decoded frame and may post the
 * next code. The live fuel switch takes two frames in each direction. Petrol is 328 (switch to
 * petrol), then 327 (restore all channels). Gas is 330 (enter channel mode), then 331 (switch to
 * gas). The last step of each resumes the job saved by saveJobToResume before the switch was
 * posted.
 */
#include "link/livepagejobs.h"
#include "link/context.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livepagestate.h"
#include "link/livevalues.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "shell/datalog.h"
#include "shell/form1.h"
#include "shell/form6.h"
#include "shell/frame12.h"
#include <QListWidget>
#include <QPushButton>

namespace {

void enableFuelButton(Context &ctx) { ctx.form1.livePage->Command54->setEnabled(true); }

}  // namespace

bool isLiveSwitchJob(int code) {
    return code == JobLivePetrolRelease || code == JobLivePetrol || code == JobLiveGasEnter ||
           code == JobLiveGas;
}

void saveJobToResume(JobState &jobs) {
    if (!isLiveSwitchJob(jobs.JobCode))
        jobs.SavedJobCode = jobs.JobCode;
}

int jobToResume(const JobState &jobs) {
    // A saved switch code resumes as 0, so a finished switch never reposts a switch.
    return isLiveSwitchJob(jobs.SavedJobCode) ? 0 : jobs.SavedJobCode;
}

FrameFlow jobDataLog(Context &ctx, const LiveFrame &) {
    // One line per frame while the log runs; the code stays 29.
    writeDataLogLine(ctx);
    return FrameFlow::Continue;
}

FrameFlow jobRpmSignalSecond(Context &ctx, const LiveFrame &) {
    // Clearing the code here ends the pair: job 133 and job 134 each send one command, on two
    // successive frames.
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

FrameFlow jobLiveStopForSensor(Context &ctx, const LiveFrame &) {
    // The MAP sensor calibration posts its next job itself: the code stays 27.
    ctx.jobs.KeepAliveCount = 0;
    writeCommand(ctx, cmd::LiveStreamStop);
    ctx.link.RequestMode = ModeIdle;
    ctx.timers[Timer21Watchdog].setEnabled(false);
    platform::doEvents();
    return FrameFlow::Continue;
}

FrameFlow jobClearFaults(Context &ctx, const LiveFrame &) {
    ctx.form1.form6()->List1->clear();
    ctx.jobs.JobCode = JobNone;
    sendJobCommand(ctx, cmd::ClearFaultsCommand);
    return FrameFlow::End;
}

// Runs on the frame after 330's channel mode entry, then hands the stream back to the saved job.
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
    // A pending page exit ends the release with the stream stop (23) instead of the resume. The
    // flag is cleared so that a later release resumes normally.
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

// Runs on one frame; the channel restore (327) follows on the next frame.
FrameFlow jobLivePetrol(Context &ctx, const LiveFrame &) {
    ctx.jobs.JobCode = JobLivePetrolRelease;
    sendJobCommand(ctx, cmd::FuelSwitchToPetrol);
    enableFuelButton(ctx);
    return FrameFlow::End;
}
