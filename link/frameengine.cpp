#include "link/frameengine.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/linktimers.h"
#include "link/livedecode.h"
#include "link/livejobs.h"
#include "platform/wait.h"

namespace {

// The long-frame branch's jobs in their test order (29, 134, 133, 22, 21, 75, 23, 27,
// 115, 331, 330, 327, 328); each code appears once.
constexpr JobEntry LongBranchJobs[] = {
    {22, jobPetrolSwitchEnd},
    {21, jobPetrolSwitch},
    {75, jobPetrolForce},
    {23, jobLiveStop},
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

FrameFlow longBranch(Context &ctx, const LiveFrame &frame) {
    decodeLongFrame(frame, decodeInputsFrom(ctx.blocks), ctx.live);
    return runJobs(ctx, frame, LongBranchJobs);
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
