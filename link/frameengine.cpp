#include "link/frameengine.h"
#include "link/context.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/linktimers.h"
#include "link/livedecode.h"
#include "link/livejobs.h"
#include "link/livepagejobs.h"
#include "link/requestmodes.h"
#include "platform/wait.h"
#include "shell/livedisplay.h"

namespace {

// The long-frame branch's jobs in their test order; each code appears once.
constexpr JobEntry LongBranchJobs[] = {
    {JobDataLog, jobDataLog},
    {JobRpmSignalSecond, jobRpmSignalSecond},
    {JobRpmSignalFirst, jobRpmSignalFirst},
    {JobPetrolSwitchEnd, jobPetrolSwitchEnd},
    {JobPetrolSwitch, jobPetrolSwitch},
    {JobPetrolForce, jobPetrolForce},
    {JobLiveStop, jobLiveStop},
    {JobLiveStopForSensor, jobLiveStopForSensor},
    {JobClearFaults, jobClearFaults},
    {JobLiveGas, jobLiveGas},
    {JobLiveGasEnter, jobLiveGasEnter},
    {JobLivePetrolRelease, jobLivePetrolRelease},
    {JobLivePetrol, jobLivePetrol},
};

// Tests the posted code against each entry in order. JobCode is read afresh at each
// test, so a code a handler posts for a later test runs in this frame, and one for an
// earlier test on the next frame.
template <std::size_t N>
FrameFlow runJobs(Context &ctx, const LiveFrame &frame, const JobEntry (&jobs)[N]) {
    for (const JobEntry &job : jobs)
        if (ctx.jobs.JobCode == job.code && job.run(ctx, frame) == FrameFlow::End)
            return FrameFlow::End;
    return FrameFlow::Continue;
}

// Decoded from the frame's own copy and shown whole before any job runs; a frame that
// arrives meanwhile waits for the next receive event.
FrameFlow longBranch(Context &ctx, const LiveFrame &frame) {
    decodeLongFrame(frame, decodeInputsFrom(ctx.blocks), ctx.live);
    displayLongFrame(ctx);
    if (runJobs(ctx, frame, LongBranchJobs) == FrameFlow::End)
        return FrameFlow::End;
    drawGraphSegment(ctx);
    return FrameFlow::Continue;
}

// Every frame that no job ended: the keep-alive count, then pending events.
void commonTail(Context &ctx) {
    armKeepAlive(ctx);
    platform::doEvents();
}

}  // namespace

void calcul(Context &ctx, const LiveFrame &frame) {
    switch (ctx.link.RequestMode) {
    case ModeLiveStream:
        if (longBranch(ctx, frame) == FrameFlow::End)
            return;
        break;
    default:
        break;
    }
    commonTail(ctx);
}
