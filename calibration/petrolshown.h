#pragma once

struct Context;

// The automatic calibration's petrol steps measure the car on petrol, and its gas steps
// end by taking every cylinder back to it. Whether the car runs on petrol is what the
// short stream's frames show of it (link/carstate.h petrolShown), never what was sent:
// the frames are awaited, at most as long as a sequence's frames are, and when they do
// not show the car on petrol the way back (back to petrol, the channels restored,
// channel mode left) goes out once through the line's owner and its frames are awaited
// in turn. Still not shown, the fitter is told once that the car may still run on gas
// and the return is owed (ui/petrolnottold.h). true when the car was shown on petrol.
// Outside a frame and a tick: it waits for frames.
bool petrolShownOrTold(Context &ctx);
