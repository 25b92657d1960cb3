#include "link/frameengine.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/linktimers.h"
#include "link/livedecode.h"
#include "link/livejobs.h"
#include "link/livepagejobs.h"
#include "platform/wait.h"
#include "shell/livedisplay.h"

namespace {

// The long-frame branch's jobs in their test order (29, 134, 133, 22, 21, 75, 23, 27,
// 115, 331, 330, 327, 328); each code appears once.
constexpr JobEntry LongBranchJobs[] = {
    {29, jobDataLog},
    {134, jobRpmSignalSecond},
    {133, jobRpmSignalFirst},
    {22, jobPetrolSwitchEnd},
    {21, jobPetrolSwitch},
    {75, jobPetrolForce},
    {23, jobLiveStop},
    {27, jobLiveStopForSensor},
    {115, jobClearFaults},
    {331, jobLiveGas},
    {330, jobLiveGasEnter},
    {327, jobLivePetrolRelease},
    {328, jobLivePetrol},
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
    case 3:
        if (longBranch(ctx, frame) == FrameFlow::End)
            return;
        break;
    default:
        break;
    }
    commonTail(ctx);
}
