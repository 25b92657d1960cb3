#pragma once
#include "link/jobcodes.h"
#include <functional>
#include <map>
#include <vector>

struct LinkContext;
struct LiveFrame;

// The frame engine: run once for every live frame the receive event accepts, with that
// frame's own copy. It decodes the frame, shows it, runs the posted job and arms the
// keep-alive.
void calcul(LinkContext &ctx, const LiveFrame &frame);

// What a job handler leaves for the rest of the frame.
enum class FrameFlow {
    Continue,  // the next tests, the graph segment and the common tail follow
    End,       // the frame ends here: no further tests, no segment, no tail
};

// The two branches: long frames (ModeLiveStream) and short frames
// (ModeCalibrationStream).
enum class Branch { Long, Short };

// The order in which each branch tests JobCode. A handler that posts a code tested
// later runs it in the same frame; one tested earlier runs on the next frame.
inline constexpr JobCode LongBranchOrder[] = {
    JobDataLog,       JobRpmSignalSecond,  JobRpmSignalFirst, JobPetrolSwitchEnd,
    JobPetrolSwitch,  JobPetrolForce,      JobLiveStop,       JobLiveStopForSensor,
    JobClearFaults,   JobLiveGas,          JobLiveGasEnter,   JobLivePetrolRelease,
    JobLivePetrol,
};
inline constexpr JobCode ShortBranchOrder[] = {
    JobPetrolIdleUnloaded,   JobGasIdleUnloadedStart, JobGasIdleUnloadedSample,
    JobGasIdleUnloadedRound, JobPetrolIdleLoaded,     JobGasIdleLoadedStart,
    JobGasIdleLoadedSample,  JobGasIdleLoadedRound,   JobEnrichPage,
    JobRoadRecord,           JobManualPage,           JobCalStreamStop,
    JobCalExitLeave,         JobCalExitRestore,       JobCalExit,
    JobStageStart,           JobStageRestartLeave,    JobStageRestartRestore,
    JobStageRestart,         JobOffsetWrite,          JobMultiplierWrite,
};
// The fuel and bank switches (30, 28, 130, 128, 230, 228, 231, 229) are not in the order:
// they wait in the calibration's switch queue and take a frame of their own before the
// posted job (calibration/switchqueue.h), so the posted job is never set aside.

// The jobs a frame of a stopped engine ("C.OFF") still runs: the command sequences, so
// that leaving a page or restarting a stage does not stall while the engine is off.
inline constexpr JobCode ShortBranchStoppedEngineJobs[] = {
    JobCalStreamStop, JobCalExitLeave,        JobCalExitRestore,
    JobCalExit,       JobStageStart,          JobStageRestartLeave,
    JobStageRestartRestore, JobStageRestart,  JobOffsetWrite,
    JobMultiplierWrite,
};

// What the short branch's frame procedure found before the jobs.
enum class ShortFrame {
    EngineRunning,  // the displays, then every job of the order
    EngineStopped,  // "C.OFF": only the command sequences, then the keep-alive
    Switched,       // a queued switching command took this frame: it ends here
};

// The jobs and displays of the branches, registered by their owners when the main
// window is built: each page registers the jobs it posts and what a branch shows of it.
class FrameEngine {
public:
    using Job = std::function<FrameFlow(const LiveFrame &frame)>;
    struct Display {
        // Before the frame's jobs: the values into the controls. The long frame is
        // decoded before it; the short branch's display decodes its frame itself
        // (link/shortdecode.h), as the calibration-frame procedure does.
        std::function<void(const LiveFrame &frame)> show;
        // After the jobs, unless a job ended the frame (the live graphs' column).
        std::function<void()> afterJobs;
    };

    // The short branch's frame procedure (the calibration frame up to its jobs), set by
    // its one owner: it decodes the frame, shows what every calibration page shows and
    // tells the branch how to go on. Without it a short frame runs the jobs as a frame of
    // a running engine.
    using ShortFrameProcedure = std::function<ShortFrame(const LiveFrame &frame)>;
    void setShortFrameProcedure(ShortFrameProcedure procedure);
    ShortFrame shortFrame(const LiveFrame &frame) const;

    // A code registered twice, or one the branch's order does not list, stops the
    // program.
    void addJob(Branch branch, JobCode code, Job job);
    // What a page shows of a branch's frames; each page adds its own, and they run in the
    // order they were added.
    void addDisplay(Branch branch, Display display);

    // Tests JobCode against the branch's order, reading it afresh at each test; for a
    // stopped engine's short frame only the command sequences.
    FrameFlow runJobs(Branch branch, const int &jobCode, const LiveFrame &frame,
                      bool engineStopped = false) const;
    const std::vector<Display> &displays(Branch branch) const { return displays_[int(branch)]; }
    // The handler of a code, or nullptr when no page registered it.
    const Job *job(Branch branch, JobCode code) const;

private:
    std::map<int, Job> jobs_[2];
    std::vector<Display> displays_[2];
    ShortFrameProcedure shortFrame_;
};
