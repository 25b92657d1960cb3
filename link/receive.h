#pragma once

struct LinkContext;

// The receive event of the serial port: waits until a complete reply is waiting, skips
// the request echo, reads the reply code and hands the reply on by (RequestMode, reply
// code): live frames to the frame engine, block copies to the read that waits for
// them, the boot-loader answer to the tools menu; during a type-image read-back it
// logs the bytes instead.
void receiveEvent(LinkContext &ctx);

// The pause after a live frame with bad markers ends (its timer's tick): what arrived
// of the rest of that stream is thrown away, unless an exchange begun since owns the input.
void endBadFramePause(LinkContext &ctx);

// Makes receiveEvent the port's receive handler.
void installReceiveEvent(LinkContext &ctx);
