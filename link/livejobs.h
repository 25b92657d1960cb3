#pragma once

struct LinkContext;

// The link's own jobs of the long-frame branch: the petrol switch before every ECU
// transfer (21, then 75, then 22) and the two ways of stopping the stream (23, 27).
// Each runs after a live frame has been decoded, sends at most one command and posts
// the next code.
void installLinkJobs(LinkContext &ctx);
