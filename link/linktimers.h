#pragma once

struct LinkContext;

// Installs the ticks of the link's one-shot wait timers, its pacing timers, the
// keep-alive and the deferred gas multiplier and offset writes.
void installLinkTimerTicks(LinkContext &ctx);

// Starts the keep-alive count for a decoded live frame (the frame engine calls it
// once after every frame it has decoded).
void armKeepAlive(LinkContext &ctx);

// The deferred gas offset (Timer16) and multiplier (Timer17) writes: each call sends
// the command once, about 10 ms later, with the bytes held then; the keep-alive counts
// from it. Writes scheduled faster than the timer sends them go out one after another.
void scheduleGasOffsetWrite(LinkContext &ctx);
void scheduleGasMultiplierWrite(LinkContext &ctx);
