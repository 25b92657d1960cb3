#pragma once

struct LinkContext;

// The block reads: each asks for its block twice, 500 ms apart, and accepts it only
// when both copies arrived within 1500 ms of their request and are equal. The outcome
// is TransferFailed; on success the first copy (DataReadA, ConfigReadA) holds the
// block. Neither touches DataBlock or ConfigBlock. A copy that does not come in time
// marks that another ECU may answer now (EcuMayHaveChanged), a retry's answer too.
void datal(LinkContext &ctx);
// A call made while TransferFailed = 1 is a retry: Form2's bar goes back to where the
// first try found it.
void confal(LinkContext &ctx);

// One copy of the data block into DataReadA, or of the configuration block into
// ConfigReadA, taken as it comes (no second copy to compare it with): a quick look at
// the ECU, for a caller that knows what to expect, since a garbled copy cannot match
// it. Outcome in TransferFailed.
void dataCopyOnce(LinkContext &ctx);
void configCopyOnce(LinkContext &ctx);

// Calls a block read (datal or confal) again while it fails, up to four calls in all;
// true when one succeeded.
bool readWithRetries(LinkContext &ctx, void (*read)(LinkContext &));
