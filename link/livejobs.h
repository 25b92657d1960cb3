#pragma once
#include "link/frameengine.h"

// Jobs of the long-frame branch: each runs after a live frame has been decoded, sends
// at most one command and posts the next code.

// 21: the petrol switch before an ECU transfer. Waits (prompting the fitter) while the
// ECU's switch is on gas, asking once for petrol; then job 75 in the same frame.
FrameFlow jobPetrolSwitch(Context &ctx, const LiveFrame &frame);
// 75: forces the petrol injectors while the gas injectors are active (ending the
// frame); job 22 follows on the next frame.
FrameFlow jobPetrolForce(Context &ctx, const LiveFrame &frame);
// 22: records the data block's size, stops the stream and releases benzkontrol 500 ms
// later.
FrameFlow jobPetrolSwitchEnd(Context &ctx, const LiveFrame &frame);
// 23: stops the stream; no more frames reach the frame engine.
FrameFlow jobLiveStop(Context &ctx, const LiveFrame &frame);
