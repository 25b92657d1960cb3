#pragma once

struct EcuBlocks;

// For the codes the rule covers, bit 0 of position 19 is set in everything written.
// It is set on the byte itself: after a plain read the flag arrays are stale, and the
// pages pack every flag they change into the byte at once.
void applyBitZeroRule(EcuBlocks &blocks);
