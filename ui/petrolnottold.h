#pragma once

struct Context;

// A page that drives the car (a calibration page, the live data page after its fuel
// button took the engine to gas, the injector flow test) was left, or stopped, and the
// ECU may not have heard it (link/sequences.h sequenceHeard): what takes it back to
// petrol and out of channel mode is owed, and the fitter is told to look at the car,
// once for what is owed. The first exchange once the ECU answers pays it.
void tellPetrolNotTold(Context &ctx);
