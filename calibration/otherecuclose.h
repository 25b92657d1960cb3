#pragma once

struct Context;
class Frame11;

// A calibration page writes the gas pair into the car while it streams. Once another
// ECU may answer (a silence long enough to move the cable), the pair it holds belongs
// to a car that may no longer be on the line: the page writes nothing more and closes,
// after the frame or the click that was to write, as its own ÇIKIŞ closes it (the car
// that answers brought to rest, the changes offered for saving), and tells the fitter
// why. Opening it again reads the ECU that answers.
void installOtherEcuClose(Context &ctx, Frame11 &panel);

// The close itself, from a click that found another ECU (or other settings) before it
// wrote: the page's exit, then why.
void closeForOtherEcu(Context &ctx, Frame11 &panel);
