#pragma once
#include <functional>

struct LinkContext;

// The port search: each tick of Timer19 probes COM1..COM18 in turn (kombul1 ..
// kombul18, each handing on to the next) with one live-stream request (sor); the first
// port whose answer the receive event accepts stays open for the rest of the run.
void installPortSearch(LinkContext &ctx);

// What the buttons that need the ECU do before they go on: start the search when no
// ECU was found and wait until a port has answered. false when a search was already
// running, in which case the caller does nothing further.
bool awaitPortSearch(LinkContext &ctx);

// Runs work once the running search has found a port, after the event that found it.
// A click that comes while the search waits on a probe must not wait for the search
// inside that wait: the search can end only after the click has returned.
void afterPortSearch(LinkContext &ctx, std::function<void()> work);

// The found port went away (the adapter pulled): nothing written reaches the ECU until
// a search finds it again.
bool linkLost(const LinkContext &ctx);

// Probes the port that is open; returns when ProbeAnswer is not 0.
void sor(LinkContext &ctx);
