#pragma once

struct LinkContext;

// The reception watchdog Timer21: the receive event restarts it on every accepted live
// frame, so it ticks only after 2 s without one. In the long stream it blinks the
// status box and asks for the stream again.
void installReceptionWatchdog(LinkContext &ctx);
