#pragma once

struct LinkContext;

// Installs the ticks of the link's one-shot wait timers, its pacing timers, the
// keep-alive and the deferred gas multiplier and offset writes.
void installLinkTimerTicks(LinkContext &ctx);

// Starts the keep-alive count for a decoded live frame (the frame engine calls it
// once after every frame it has decoded).
void armKeepAlive(LinkContext &ctx);
