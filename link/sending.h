#pragma once
#include "link/commands.h"

struct Context;

// The three ways the tool writes to the ECU.

// A request that is answered: RequestMode, empty the input, EchoPending, ExpectedLength,
// then the three bytes.
void sendRequest(Context &ctx, int requestMode, int expectedLength, const Command &request);

// A command without an answer, settled: mute reception and wait for the settle timer to
// unmute it and empty the input, then mute again, write, and let the settle timer
// unmute 20 ms after the command.
void sendSettled(Context &ctx, const Command &command);

// The second half of the settle pattern only: mute, write, settle timer.
void sendMuted(Context &ctx, const Command &command);

// The three bytes, one write each.
void writeCommand(Context &ctx, const Command &command);
