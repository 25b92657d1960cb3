#pragma once

struct Context;
struct JobState;
class Frame12;

// The long-frame jobs of the live pages: the fuel switch (328, 327; 330, 331) and the
// RPM signal command sent twice (133, 134). The live data page registers them with the
// frame engine.
void installLivePageJobs(Context &ctx, Frame12 &page);

// The live fuel switch's own jobs: they end by resuming the saved job, so they are
// never themselves the job to resume.
bool isLiveSwitchJob(int code);
// Before posting a switch: remember the job to resume after it. A switch posted while
// another is still under way keeps the job the first one saved.
void saveJobToResume(JobState &jobs);
// The job a finished switch resumes.
int jobToResume(const JobState &jobs);
