#pragma once
#include "link/frameengine.h"

struct JobState;

// Jobs of the long-frame branch posted by the live pages, the data log, the RPM signal
// option, the MAP sensor calibration and the fault clearing.
FrameFlow jobDataLog(Context &ctx, const LiveFrame &frame);             // 29
FrameFlow jobRpmSignalSecond(Context &ctx, const LiveFrame &frame);     // 134
FrameFlow jobRpmSignalFirst(Context &ctx, const LiveFrame &frame);      // 133
FrameFlow jobLiveStopForSensor(Context &ctx, const LiveFrame &frame);   // 27
FrameFlow jobClearFaults(Context &ctx, const LiveFrame &frame);         // 115
FrameFlow jobLiveGas(Context &ctx, const LiveFrame &frame);             // 331
FrameFlow jobLiveGasEnter(Context &ctx, const LiveFrame &frame);        // 330
FrameFlow jobLivePetrolRelease(Context &ctx, const LiveFrame &frame);   // 327
FrameFlow jobLivePetrol(Context &ctx, const LiveFrame &frame);          // 328

// The live fuel switch's own jobs: they end by resuming the saved job, so they are
// never themselves the job to resume.
bool isLiveSwitchJob(int code);
// Before posting a switch: remember the job to resume after it. A switch posted while
// another is still under way keeps the job the first one saved.
void saveJobToResume(JobState &jobs);
// The job a finished switch resumes.
int jobToResume(const JobState &jobs);
