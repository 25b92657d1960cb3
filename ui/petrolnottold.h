#pragma once

struct Context;

// A page that drives the car (a calibration page, the live data page after its fuel
// button took the engine to gas, the injector flow test) is left with the link lost:
// what takes the ECU back to petrol and out of channel mode could not reach it. The
// fitter is told to look at the car; with the port gone the first exchange once a
// search finds the ECU again takes it back (link/sequences.h).
void tellPetrolNotTold(Context &ctx);
