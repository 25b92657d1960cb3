#pragma once
#include <functional>

struct Context;

// How a calibration page starts the ECU's short stream once it is shown: channel mode
// entered with reception muted across a 500 ms pause, then the short stream requested.
// The caller posts its own job after it.
void startCalibrationStream(Context &ctx);

// How a page's exit ends its stream: leave() posts the exit chain (back to petrol, the
// channels restored, channel mode left, the stream stopped: one command a frame) and
// leaves the page; the exit then waits until the chain has ended, as a job posted over
// it would (link/sequences.h): an ECU that sends no good frame to carry the chain within
// 3 s has the rest written straight away, so that it is not left in channel mode on gas,
// and frames that come later are not taken for a page that is gone. A stream whose stop
// has gone out (after a map arrow or a stopped gas step) is not waited for. An exit the
// ECU may not have heard is told once and owed (ui/petrolnottold.h).
void leaveCalibrationStream(Context &ctx, const std::function<void()> &leave);
