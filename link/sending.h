#pragma once
#include "link/commands.h"

struct LinkContext;

// The three ways the tool writes to the ECU.

// A request that is answered: RequestMode, empty the input, EchoPending, ExpectedLength,
// then the three bytes. A stream is not asked for once the window's close is kept, but
// by the petrol switch: the close is carried out instead (platform::closeIfKept).
void sendRequest(LinkContext &ctx, int requestMode, int expectedLength, const Command &request);

// A command without an answer, settled: reception muted for the settle time (20 ms)
// with no event let run, the input emptied, then write and let the settle timer unmute
// 20 ms after the command.
void sendSettled(LinkContext &ctx, const Command &command);

// A job's command: the keep-alive count starts afresh, then the settled send.
void sendJobCommand(LinkContext &ctx, const Command &command);

// The second half of the settle pattern only: mute, write, settle timer.
void sendMuted(LinkContext &ctx, const Command &command);

// Empties the input buffer between the frames of a running stream. At line speed the
// ECU's frames follow each other without a gap, so the next frame has often begun by
// the time the last one is handled: input that starts with a live frame's reply code
// is that frame and stays while the stream runs; anything else is thrown away.
void emptyInputBetweenFrames(LinkContext &ctx);

// The long stream asked for as the live pages do: the request, and the same three bytes
// again 50 ms later for an ECU that missed the first, then another 50 ms.
void startLiveStream(LinkContext &ctx);

// The three bytes in one write. Only the line's owner (link/sequences.h) and the frame
// engine's jobs write a command that stops a stream or changes fuel or channel mode.
void writeCommand(LinkContext &ctx, const Command &command);
