#pragma once
#include "link/deferredwrites.h"

// Calibration state of the main window. The bytes of the next deferred gas multiplier
// and offset writes (GasOffsetLow .. GasMultiplierHigh) are the link's: they are
// declared in DeferredWrites, so the link's timers send what the calibration sets.
struct CalibrationState : DeferredWrites {};
