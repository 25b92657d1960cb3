#pragma once
#include "platform/timer.h"
#include "settings/typeimage.h"
#include <QFile>
#include <functional>
#include <optional>
#include <vector>

struct Context;

// The line side of a type-image load: the paced sending, the read-back taken from the
// receive event, and the scratch files both are logged to.

// "C:\marbestanic2.txt" (every byte sent) and "C:\marbestanic1.txt" (every byte read
// back); a failed verification leaves both for a look.
QString sentScratchPath();
QString readbackScratchPath();

// A3 A3 A3, a 2 s pause, then the 38 pages, each started at most once per 650 ms, the
// input emptied after every byte and every byte logged; then a 1 s pause. false, with
// nothing sent, when the sent-image scratch file cannot be made.
bool sendTypeImage(Context &ctx, const std::vector<typeimage::Page> &pages);

// A scratch file's values; nullopt when it is missing or holds a field that is no number.
std::optional<std::vector<int>> scratchValues(const QString &hostPath);

// The read-back. The receive event hands it the input while ImageReadback is 1. It
// ends when the echo and the whole image have arrived, however the bytes were bunched,
// or when the line has stayed silent for SilenceMs; either way the completion runs
// after the receive event has returned, with ImageReadback 0 and reception muted.
class TypeImageReadback {
public:
    static constexpr int SilenceMs = 3000;

    TypeImageReadback();
    // Opens the read-back scratch file and arms the chunk size and the silence time-out;
    // false when the file cannot be made.
    bool begin(Context &ctx, std::function<void()> complete);
    // The receive event's read-back branch.
    void receive(Context &ctx);
    int received() const { return received_; }

private:
    void finish(Context &ctx);
    QFile file_;
    int received_ = 0;
    platform::Timer silence_;
    std::function<void()> complete_;
};
