#pragma once

struct LinkContext;

// The program ends by its time limit, whatever it cuts: no frame is waited for any
// more, and what takes the car to rest goes out now, one command after another. A
// sequence under way has what it has left written, as for an ECU that sends no frame;
// then what the car was asked that keeps it off rest is taken back (link/carstate.h),
// a return owed is paid, and the long stream is stopped last, as the program's own end
// stops it. Nothing while the program load holds the line or the port is gone. Never
// lets events run, so that a tick may call it.
void bringToRestWithoutFrames(LinkContext &ctx);
