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
    JobFuelGas,              JobFuelPetrol,           JobPair14Select,
    JobPair14Restore,        JobPair23Select,         JobPair23Restore,
    JobPanelCloseSecond,     JobPanelCloseFirst,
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

    // A code registered twice, or one the branch's order does not list, stops the
    // program.
    void addJob(Branch branch, JobCode code, Job job);
    // What a page shows of a branch's frames; each page adds its own, and they run in the
    // order they were added.
    void addDisplay(Branch branch, Display display);

    // Tests JobCode against the branch's order, reading it afresh at each test.
    FrameFlow runJobs(Branch branch, const int &jobCode, const LiveFrame &frame) const;
    const std::vector<Display> &displays(Branch branch) const { return displays_[int(branch)]; }
    // The handler of a code, or nullptr when no page registered it.
    const Job *job(Branch branch, JobCode code) const;

private:
    std::map<int, Job> jobs_[2];
    std::vector<Display> displays_[2];
};
