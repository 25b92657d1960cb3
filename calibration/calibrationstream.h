#pragma once

struct Context;

// How a calibration page starts the ECU's short stream once it is shown: channel mode
// entered with reception muted across a 500 ms pause, then the short stream requested.
// The caller posts its own job after it.
void startCalibrationStream(Context &ctx);
