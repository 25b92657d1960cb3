/*
 * Looks through each batch of discarded input for a frame code that has two markers FirstMarkerAt
 * bytes later. The last bytes are carried over, so a frame split between reads is still found.
 */
#include "link/unaskedinput.h"
#include "link/commands.h"
#include <algorithm>

bool UnaskedInput::holdsFrame(const QByteArray &bytes) {
    const int length = kept_ + int(bytes.size());
    // Indices below kept_ read the tail of earlier reads and the rest read the new bytes, so both
    // read as one sequence.
    const auto at = [&](int i) { return quint8(i < kept_ ? tail_[size_t(i)] : bytes[i - kept_]); };
    bool found = false;
    for (int i = 0; i + FirstMarkerAt + 1 < length && !found; ++i)
        found = at(i) == LiveFrameCode && at(i + FirstMarkerAt) == FrameMarker &&
                at(i + FirstMarkerAt + 1) == FrameMarker;
    // A frame whose code came late in these bytes ends in the next ones.
    const int keep = std::min(Kept, length);
    std::array<char, Kept> tail{};
    for (int k = 0; k < keep; ++k)
        tail[size_t(k)] = char(at(length - keep + k));
    tail_ = tail;
    kept_ = keep;
    return found;
}
