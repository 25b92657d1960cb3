#pragma once

struct LinkContext;

// The program ends by its time limit, whatever it cuts: no frame is waited for any
// more, and what takes the car to rest goes out now, one command after another. A
// sequence under way has what it has left written, as for an ECU that sends no frame.
// A stream still asked for then (a page that may have driven the car: the live data
// page's fuel button, a calibration page's channel mode) or a return owed: back to
// petrol, the channels restored, channel mode left, and the stream stopped. Nothing
// while the program load holds the line or the port is gone. Never waits, so that a
// tick may call it.
void bringToRestWithoutFrames(LinkContext &ctx);
