#include "link/frameengine.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/linktimers.h"
#include "link/livedecode.h"
#include "link/requestmodes.h"
#include "platform/fault.h"
#include <algorithm>
#include <iterator>

namespace {

const char *branchName(Branch branch) { return branch == Branch::Long ? "long" : "short"; }

template <std::size_t N>
bool lists(const JobCode (&order)[N], JobCode code) {
    return std::find(std::begin(order), std::end(order), code) != std::end(order);
}

bool orderLists(Branch branch, JobCode code) {
    return branch == Branch::Long ? lists(LongBranchOrder, code) : lists(ShortBranchOrder, code);
}

// The displays' show, the jobs, and the displays' after-jobs part unless a job ended the
// frame.
FrameFlow runBranch(LinkContext &ctx, Branch branch, const LiveFrame &frame) {
    const std::vector<FrameEngine::Display> &displays = ctx.engine.displays(branch);
    for (const FrameEngine::Display &display : displays)
        if (display.show)
            display.show(frame);
    if (ctx.engine.runJobs(branch, ctx.jobs.JobCode, frame) == FrameFlow::End)
        return FrameFlow::End;
    for (const FrameEngine::Display &display : displays)
        if (display.afterJobs)
            display.afterJobs();
    return FrameFlow::Continue;
}

}  // namespace

void FrameEngine::addJob(Branch branch, JobCode code, Job job) {
    if (!orderLists(branch, code))
        platform::programmingError(QStringLiteral("job %1 is not in the %2 branch's order")
                                       .arg(int(code))
                                       .arg(QLatin1String(branchName(branch))));
    if (!jobs_[int(branch)].emplace(code, std::move(job)).second)
        platform::programmingError(QStringLiteral("job %1 of the %2 branch is registered twice")
                                       .arg(int(code))
                                       .arg(QLatin1String(branchName(branch))));
}

void FrameEngine::setShortFrameProcedure(ShortFrameProcedure procedure) {
    if (shortFrame_)
        platform::programmingError(QStringLiteral("the short branch's frame procedure is set twice"));
    shortFrame_ = std::move(procedure);
}

ShortFrame FrameEngine::shortFrame(const LiveFrame &frame) const {
    return shortFrame_ ? shortFrame_(frame) : ShortFrame::EngineRunning;
}

void FrameEngine::addDisplay(Branch branch, Display display) {
    displays_[int(branch)].push_back(std::move(display));
}

FrameFlow FrameEngine::runJobs(Branch branch, const int &jobCode, const LiveFrame &frame,
                               bool engineStopped) const {
    const auto run = [&](const auto &order) {
        for (const JobCode code : order) {
            if (jobCode != code)
                continue;
            if (engineStopped && !lists(ShortBranchStoppedEngineJobs, code))
                continue;
            const Job *handler = job(branch, code);
            if (handler && (*handler)(frame) == FrameFlow::End)
                return FrameFlow::End;
        }
        return FrameFlow::Continue;
    };
    return branch == Branch::Long ? run(LongBranchOrder) : run(ShortBranchOrder);
}

const FrameEngine::Job *FrameEngine::job(Branch branch, JobCode code) const {
    const auto &jobs = jobs_[int(branch)];
    const auto it = jobs.find(code);
    return it == jobs.end() ? nullptr : &it->second;
}

void calcul(LinkContext &ctx, const LiveFrame &frame) {
    switch (ctx.link.RequestMode) {
    case ModeLiveStream:
        // Decoded from the frame's own copy and shown whole before any job runs; a frame
        // that arrives meanwhile waits for the next receive event.
        decodeLongFrame(frame, ctx.decodeInputs(), ctx.live);
        if (runBranch(ctx, Branch::Long, frame) == FrameFlow::End)
            return;
        break;
    case ModeCalibrationStream:
        switch (ctx.engine.shortFrame(frame)) {
        case ShortFrame::Switched:
            return;
        case ShortFrame::EngineStopped:
            // A stopped engine's frame: no read-outs and no page job, but a sequence that
            // leaves or restarts still advances; then only the keep-alive.
            if (ctx.engine.runJobs(Branch::Short, ctx.jobs.JobCode, frame, true) == FrameFlow::End)
                return;
            armKeepAlive(ctx);
            return;
        case ShortFrame::EngineRunning:
            if (runBranch(ctx, Branch::Short, frame) == FrameFlow::End)
                return;
            break;
        }
        break;
    default:
        break;
    }
    // Every frame that no job ended arms the keep-alive count. Pending events run once
    // the receive event has returned, never inside it: a click handled here that waited
    // for the next frame would wait for a receive event that cannot run.
    armKeepAlive(ctx);
}
