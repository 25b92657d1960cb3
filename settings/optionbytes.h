#pragma once

struct EcuBlocks;

// For the codes the rule covers, position 19 is rebuilt from OptionFlags 0..7 with
// bit 0 set; the flag array itself is left as it is. Other codes leave it unchanged.
void applyBitZeroRule(EcuBlocks &blocks);
