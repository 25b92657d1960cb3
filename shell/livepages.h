#pragma once

struct Context;

// The buttons of the live data and injection times pages.
void installLivePages(Context &ctx);

// The fuel button: switches the engine to the other fuel between two frames, then
// resumes the job that was posted (a data log goes on).
void fuelSwitchClicked(Context &ctx);
