#pragma once
#include "settings/blockwrite.h"

struct Context;

// The sending half of the ECU write: 46 42 02 and the configuration frame, then
// 46 58 02 and the data words, reception muted throughout and paced by Timer1, Timer3
// and Timer4; reception is unmuted 800 ms after the last data byte. No answer is read.
void sendSettingsBlocks(Context &ctx, const WholeBlocks &blocks);
