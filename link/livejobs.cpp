#include "link/livejobs.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/liveframe.h"
#include "link/livevalues.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/timerbank.h"

namespace {

// How often the switch sends 16 16 0F to an ECU whose frames go on showing gas.
constexpr int PetrolForceTries = 2;

// After the switch's 16 16 0F: whether the frames have shown the car on petrol yet. A
// frame still on its way when the command left, or read behind the line, tells nothing
// (link/carstate.h): the stream stops only on a frame made after it. Frames made after
// it that still show gas get 16 16 0F once more, then the switch gives up on the ECU
// (benzkontrol tells the fitter and owes the return): nothing is written on gas.
enum class ForceShown { Petrol, Waiting, SentAgain, GivenUp };
ForceShown petrolForceShown(LinkContext &ctx) {
    JobState &jobs = ctx.jobs;
    const CarState &car = ctx.link.Car;
    if (jobs.PetrolForceSent == 0)
        return ForceShown::Petrol;
    if (returnUntold(car))
        return ForceShown::Waiting;
    if (!car.ShownUnheard) {
        jobs.PetrolForceSent = 0;
        return ForceShown::Petrol;
    }
    if (jobs.PetrolForceSent < PetrolForceTries) {
        ++jobs.PetrolForceSent;
        sendJobCommand(ctx, cmd::FuelSwitchToPetrol);
        return ForceShown::SentAgain;
    }
    ctx.flags.PetrolNotShown = 1;
    return ForceShown::GivenUp;
}

// 22: once the frames show the car on petrol (or the ECU is given up on), records the
// data block's size, stops the stream and releases benzkontrol 500 ms later.
FrameFlow jobPetrolSwitchEnd(LinkContext &ctx, const LiveFrame &frame) {
    switch (petrolForceShown(ctx)) {
    case ForceShown::Waiting:
        return FrameFlow::Continue;
    case ForceShown::SentAgain:
        return FrameFlow::End;
    case ForceShown::Petrol:
    case ForceShown::GivenUp:
        break;
    }
    ctx.jobs.PetrolRequestSent = 0;
    ctx.jobs.PetrolForceSent = 0;
    ctx.jobs.JobCode = JobNone;
    ctx.link.ExtendedDataBlock = frame.RawBlockSizeCode() == 29 ? 1 : 0;
    sendJobCommand(ctx, cmd::LiveStreamStop);
    ctx.timers[Timer21Watchdog].setEnabled(false);
    ctx.timers[Timer27PetrolSwitchSilence].setEnabled(false);
    ctx.timers[Timer18PetrolSwitchPause].setEnabled(true);
    // A give-up's notice takes the window over.
    if (ctx.flags.PetrolNotShown == 0)
        ctx.progress.hideAndEnableMain();
    return FrameFlow::Continue;
}

// 21: the petrol switch before an ECU transfer. Waits (prompting the fitter) while the
// ECU's switch is on gas, asking once for petrol; then job 75 in the same frame.
FrameFlow jobPetrolSwitch(LinkContext &ctx, const LiveFrame &) {
    ctx.flags.PetrolSwitchDone = 1;
    platform::Timer &silence = ctx.timers[Timer27PetrolSwitchSilence];
    if (silence.enabled())
        silence.restart();
    if (ctx.live.EcuStateBits[2] == 0) {
        ctx.jobs.JobCode = JobPetrolForce;
        return FrameFlow::Continue;
    }
    ctx.progress.showText(ctx.lang[24]);
    if (ctx.jobs.PetrolRequestSent == 0) {
        ctx.jobs.PetrolRequestSent = 1;
        sendJobCommand(ctx, cmd::PetrolSwitchRequest);
    }
    return FrameFlow::Continue;
}

// 75: forces the petrol injectors while the gas injectors are active (ending the
// frame); job 22 follows on the next frames.
FrameFlow jobPetrolForce(LinkContext &ctx, const LiveFrame &) {
    if (ctx.live.EcuStateBits[7] == 0) {
        ctx.jobs.JobCode = JobPetrolSwitchEnd;
        return FrameFlow::Continue;
    }
    sendJobCommand(ctx, cmd::FuelSwitchToPetrol);
    ctx.jobs.PetrolForceSent = 1;
    ctx.jobs.JobCode = JobPetrolSwitchEnd;
    return FrameFlow::End;
}

// 23: stops the stream; no more frames reach the frame engine.
FrameFlow jobLiveStop(LinkContext &ctx, const LiveFrame &) {
    ctx.jobs.JobCode = JobNone;
    ctx.jobs.KeepAliveCount = 0;
    writeCommand(ctx, cmd::LiveStreamStop);
    ctx.link.RequestMode = ModeIdle;
    ctx.timers[Timer21Watchdog].setEnabled(false);
    return FrameFlow::Continue;
}

// 27: as 23 for the MAP sensor calibration, which posts its next job itself: the code
// stays 27.
FrameFlow jobLiveStopForSensor(LinkContext &ctx, const LiveFrame &) {
    ctx.jobs.KeepAliveCount = 0;
    writeCommand(ctx, cmd::LiveStreamStop);
    ctx.link.RequestMode = ModeIdle;
    ctx.timers[Timer21Watchdog].setEnabled(false);
    return FrameFlow::Continue;
}

}  // namespace

void installLinkJobs(LinkContext &ctx) {
    const std::pair<JobCode, FrameFlow (*)(LinkContext &, const LiveFrame &)> jobs[] = {
        {JobPetrolSwitch, jobPetrolSwitch},
        {JobPetrolForce, jobPetrolForce},
        {JobPetrolSwitchEnd, jobPetrolSwitchEnd},
        {JobLiveStop, jobLiveStop},
        {JobLiveStopForSensor, jobLiveStopForSensor},
    };
    for (const auto &[code, run] : jobs)
        ctx.engine.addJob(Branch::Long, code,
                          [&ctx, run = run](const LiveFrame &frame) { return run(ctx, frame); });
}
