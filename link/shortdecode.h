#pragma once
#include "link/liveframe.h"
#include "link/livevalues.h"

// Decodes a short (calibration) frame into the live values it carries: engine speed
// (never scaled), petrol time, MAP (measured, not rounded), coolant temperature, P1,
// the fuel-state bits, and bytes 16/17 as on the long frame. A frame of a stopped engine
// (75 rpm, "C.OFF") carries nothing else: only the speed is decoded and the result is
// false; every other value keeps what it held.
bool decodeShortFrame(const LiveFrame &frame, int versionCode, LiveValues &values);
