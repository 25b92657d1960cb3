#pragma once

struct LinkContext;

// Brings the ECU to petrol and the line to rest before a transfer or a page's own
// stream: starts the long stream, lets the petrol-switch jobs (21, 75, 22) act on its
// frames and returns 500 ms after job 22 stopped the stream. The stream request is
// repeated every 700 ms (Timer25) until the first frame was handled. While the ECU's
// switch stays on gas it waits for the fitter to turn it, as long as frames come.
// A stream nobody asked for is stopped first, not waited on (awaitQuietLine in
// link/quietline.h). A car on gas is asked back with 16 16 0F, and the switch goes on
// only once a frame made after it shows petrol; frames that still show gas get it once
// more. After 10 s without a frame, a line that never went quiet, or frames that still
// show gas after the second 16 16 0F, it gives up as a failed read does: the failure
// notice, TransferFailed = 1, and false; its callers stop there, and a return to petrol
// that no frame showed is owed (link/sequences.h). When the port
// was lost since the search it searches again first, and returns false when no search
// could start. Once begun it runs to its end; it does not begin once the window's close
// is kept: the close is carried out instead (platform::closeIfKept).
bool benzkontrol(LinkContext &ctx);

// The switch heard nothing for 10 s: its failure notice, TransferFailed = 1, no stream
// asked for and nothing left asking. Also for a waiter the silent switch runs under.
void endSilentPetrolSwitch(LinkContext &ctx);

void installPetrolSwitch(LinkContext &ctx);
