#include "calibration/sequencejobs.h"
#include "calibration/calibrationstate.h"
#include "link/frameengine.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "ui/context.h"
#include <iterator>

namespace {

// A sequence: the jobs that send the calibration exit's commands, settled, one a frame,
// and the job after them.
struct Sequence {
    JobCode jobs[std::size(CalibrationExitCommands)];
    JobCode then;
};

constexpr Sequence Sequences[] = {
    {{JobCalExit, JobCalExitRestore, JobCalExitLeave}, JobCalStreamStop},
    {{JobStageRestart, JobStageRestartRestore, JobStageRestartLeave}, JobStageStart},
};

// After a stream stop the frame under way when it went out still comes, and on a busy
// line one or two sent before the ECU read it; a stream that runs on for this many
// frames did not hear the stop.
constexpr int StopNotHeardFrames = 10;

}  // namespace

void installSequenceJobs(Context &ctx, const std::function<void()> &baslatt,
                         std::function<void(const Command &sent)> told) {
    for (const Sequence &sequence : Sequences)
        for (std::size_t i = 0; i < std::size(sequence.jobs); ++i) {
            const JobCode next = i + 1 < std::size(sequence.jobs) ? sequence.jobs[i + 1] : sequence.then;
            const Command command = CalibrationExitCommands[i];
            ctx.engine.addJob(Branch::Short, sequence.jobs[i], [&ctx, next, command, told](const LiveFrame &) {
                ctx.jobs.JobCode = next;
                sendJobCommand(ctx, command);
                told(command);
                return FrameFlow::Continue;
            });
        }

    // 13: written straight away, once; the enrichment editor's close and the program's
    // exit wait for it. The frames still under way find the code posted and keep the
    // watchdog off; a stream that runs on past them did not hear the stop and is told
    // again.
    ctx.engine.addJob(Branch::Short, JobCalStreamStop, [&ctx](const LiveFrame &) {
        CalibrationState &cal = ctx.cal;
        if (ctx.link.StreamStopped == 0 || ++cal.FramesAfterStop >= StopNotHeardFrames) {
            writeCommand(ctx, cmd::CalibrationStreamStop);
            cal.FramesAfterStop = 0;
        }
        ctx.jobs.KeepAliveCount = 0;
        cal.EnrichStopWait = 0;
        ctx.timers[Timer21Watchdog].setEnabled(false);
        return FrameFlow::Continue;
    });

    ctx.engine.addJob(Branch::Short, JobStageStart, [&baslatt](const LiveFrame &) {
        if (baslatt)
            baslatt();
        return FrameFlow::End;
    });
}
