#pragma once

struct LinkContext;

// The reception watchdog Timer21: the receive event restarts it on every accepted live
// frame, so it ticks only after 2 s without one. In either stream it blinks the status
// box (its light-blue phase marks the ECU's settings unread) and asks for the stream
// again; in the short stream the calibration pages first have their say
// (LinkContext::calibrationStreamSilent).
void installReceptionWatchdog(LinkContext &ctx);
