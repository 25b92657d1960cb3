#pragma once
#include "link/liveframe.h"
#include <QByteArray>
#include <array>

// Input nobody asked for, looked through as it is thrown away. A live frame in it (its
// reply code with both markers where a frame has them) is a stream that runs unasked;
// the echo of the tool's own bytes, which an adapter may return, and stray bytes are no
// stream. A frame split between two reads is found across them.
class UnaskedInput {
public:
    // The bytes just taken, in arrival order: true when a frame ended among them.
    bool holdsFrame(const QByteArray &bytes);
    // The input went to something else: a frame begun before is no longer whole.
    void forget() { kept_ = 0; }

private:
    // From a frame's code to its first marker: the bytes kept for the next read.
    static constexpr int Kept = FirstMarkerAt + 1;
    std::array<char, Kept> tail_{};
    int kept_ = 0;
};
