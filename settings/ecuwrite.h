#pragma once
#include "settings/blockwrite.h"

struct Context;

// Writes both working blocks to the ECU and proves the write by reading both back.
// Outcome in TransferFailed: 0 written and read back equal (the status line of the user
// files page says so and SAVE and LOAD are disabled); 1 refused or failed, with the
// failure notice up. Blocks that no read or LOAD filled, or whose positions or words
// cannot be sent as bytes and words, are refused before anything is sent.
void ecuyaz(Context &ctx);

// The sending half: 46 42 02 and the configuration frame, then 46 58 02 and the data
// words, reception muted throughout and paced by Timer1, Timer3 and Timer4; reception
// is unmuted 800 ms after the last data byte. No answer is read.
void sendSettingsBlocks(Context &ctx, const WholeBlocks &blocks);
