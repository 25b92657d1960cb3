#pragma once
#include "settings/typeimage.h"
#include <QString>
#include <optional>
#include <vector>

struct Context;

// The type-image load (ECU RESET): the ECU read, the version message and the
// confirmation, the image file checked whole, the paced sending, the read-back request;
// the receive event takes the read-back and then the verification `dakont` runs.

// "C:\marbestanic2.txt" (every byte sent) and "C:\marbestanic1.txt" (every byte read
// back); a failed verification leaves both for a look.
QString sentScratchPath();
QString readbackScratchPath();

// Connects the click of Command20 (ECU RESET) to the load.
void installTypeImageLoad(Context &ctx);

// What became of the pages.
struct ImageSending {
    enum Outcome {
        Sent,           // every page, and the pause after them
        NoScratchFile,  // nothing sent: the sent-image scratch file cannot be made
        LinkLost,       // the adapter pulled: nothing more went out after it
    } outcome;
    int pages;  // the pages that went out
};

// A3 A3 A3, a 2 s pause, then the 38 pages, each started at most once per 650 ms, the
// input emptied after every byte and every byte logged; then a 1 s pause. The line is
// free again when it returns.
ImageSending sendTypeImage(Context &ctx, const std::vector<typeimage::Page> &pages);

// Compares the read-back with what was sent and reports; E9 E9 E9 acknowledges a good
// image. Runs after the receive event that completed the read-back.
void dakont(Context &ctx);

// A scratch file's values; nullopt when it is missing or holds a field that is no number.
std::optional<std::vector<int>> scratchValues(const QString &hostPath);
