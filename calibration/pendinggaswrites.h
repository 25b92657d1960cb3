#pragma once
#include <optional>

// One gas multiplier or offset command waiting for its frame.
struct GasWrite {
    enum Kind { Multiplier, Offset };
    Kind kind;
    float value;  // the multiplier, or the offset in ms
};

// The gas multiplier and offset waiting to go to the ECU, one command a frame. Each keeps
// only its latest value, so a quick second change replaces the first instead of being
// lost, and an offset change never drops a multiplier still waiting. The multiplier goes
// first: the offset that follows it was computed for it.
class PendingGasWrites {
public:
    // A multiplier change and the offset computed with it.
    void multiplierChanged(float multiplier, float offset) {
        multiplier_ = multiplier;
        offset_ = offset;
    }
    void offsetChanged(float offset) { offset_ = offset; }

    bool empty() const { return !multiplier_ && !offset_; }
    bool multiplierWaiting() const { return multiplier_.has_value(); }

    // The command for the next frame, taken out of the queue.
    std::optional<GasWrite> takeNext() {
        if (multiplier_) {
            const GasWrite write{GasWrite::Multiplier, *multiplier_};
            multiplier_.reset();
            return write;
        }
        if (offset_) {
            const GasWrite write{GasWrite::Offset, *offset_};
            offset_.reset();
            return write;
        }
        return std::nullopt;
    }

    void clear() {
        multiplier_.reset();
        offset_.reset();
    }

private:
    std::optional<float> multiplier_;
    std::optional<float> offset_;
};
