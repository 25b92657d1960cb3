#pragma once
#include "link/commands.h"
#include <functional>

struct Context;

// What takes the ECU out of a calibration, in this order: back to petrol, the channels
// restored, channel mode left.
inline constexpr Command CalibrationExitCommands[] = {cmd::FuelSwitchToPetrol, cmd::ChannelRestoreAll,
                                                      cmd::ChannelModeLeave};

// The command sequences of the calibration pages, one command a frame, each handler
// posting its successor before it sends:
//   leaving a page or stopping a step: 111 (16 16 0F) → 71 (21 21 0A) → 72 (21 21 00)
//   → 13 (AA 4D 00 once, the watchdog off; it stays 13, so a late frame keeps the
//   watchdog off, and a stream still running ten frames on is stopped again);
//   restarting a stage after the stream stalled: 112 (16 16 0F) → 171 (21 21 0A)
//   → 172 (21 21 00) → 113, which runs the stage page's baslatt and ends the frame.
// baslatt is read when job 113 runs; without a stage page job 113 does nothing. told
// hears each command a sequence sent (the fuel buttons show the fuel it named).
void installSequenceJobs(Context &ctx, const std::function<void()> &baslatt,
                         std::function<void(const Command &sent)> told);
