#pragma once

struct LinkContext;

// Installs the ticks of the link's one-shot wait timers, its pacing timers, the
// keep-alive and the deferred gas multiplier and offset writes.
void installLinkTimerTicks(LinkContext &ctx);

// Starts the keep-alive count for a decoded live frame (the frame engine calls it
// once after every frame it has decoded).
void armKeepAlive(LinkContext &ctx);

// A gas multiplier or offset is written only into the ECU the pair was read from. Once
// another ECU may answer (EcuMayHaveChanged: a silence let the cable move, a new
// search), none goes out, from a page or from the deferred writes, until the tool has
// learnt which ECU it has: false then, and the page that wrote is told
// (gasWriteRefused) so that it closes, saying why.
bool gasWriteMayGo(LinkContext &ctx);

// The deferred gas offset (Timer16) and multiplier (Timer17) writes: each call sends
// the command once, about 10 ms later, with the bytes held then; the keep-alive counts
// from it. Writes scheduled faster than the timer sends them go out one after another.
// Neither is scheduled, nor sent when due, while gasWriteMayGo says no.
void scheduleGasOffsetWrite(LinkContext &ctx);
void scheduleGasMultiplierWrite(LinkContext &ctx);
