#pragma once
#include "calibration/autojobs.h"

// The petrol idle steps of the automatic calibration: 100 frames on petrol of MAP,
// petrol time and engine speed at idle, unloaded (job 1) or with electrical loads on
// (job 2). A frame with the coolant below 55 °C, the speed above 1200 rpm or, loaded,
// the MAP below 1.1 times the unloaded mean fails: the count starts again from 0. At
// 100 the means fit the load model (denen3 through the unloaded point, denen through
// both) and the gas idle step of the same load follows from the next frame.
//
// A fit that gives no usable line leaves the step unfinished, its panel light red, and
// the stage selected again for BAŞLA.
StepEffects petrolIdleUnloaded(AutoJobContext &ctx, const LiveValues &live);  // 1
StepEffects petrolIdleLoaded(AutoJobContext &ctx, const LiveValues &live);    // 2

// The unloaded means of this page visit: a loaded stage needs them.
bool hasUnloadedResult(const CalibrationState &cal);
