#pragma once

// State the live data page shares with its jobs.
struct LivePageState {
    int LiveExitPending = 0;  // the page's exit runs through the petrol switch
};
