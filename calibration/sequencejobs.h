#pragma once
#include "link/sequences.h"
#include <functional>

struct Context;

// The command sequences of the calibration pages, one command a frame, each handler
// posting its successor before it sends:
//   leaving a page or stopping a step: 111 (16 16 0F) → 71 (21 21 0A) → 72 (21 21 00)
//   → 13 (AA 4D 00 once, the watchdog off; it stays 13, so a stream still running
//   ten frames on is stopped again);
//   restarting a stage after the stream stalled: 112 (16 16 0F) → 171 (21 21 0A)
//   → 172 (21 21 00) → 113, which runs the stage page's baslatt and ends the frame.
// baslatt is read when job 113 runs; without a stage page job 113 does nothing. told
// hears each command a sequence sent (the fuel buttons show the fuel it named).
void installSequenceJobs(Context &ctx, const std::function<void()> &baslatt,
                         std::function<void(const Command &sent)> told);

// The calibration exit a page's stop (ÇIKIŞ, DURDUR) posts over the job it finds: a stage
// restart under way is taken over where it stands, for both send the same three commands
// (112 → 111, 171 → 71, 172 → 72, and 113 → 13: only the stream's stop is left), so that
// the stage is not started again; over any other job the whole exit, 111.
int calibrationExitOver(int job);
