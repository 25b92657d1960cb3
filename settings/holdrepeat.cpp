/*
 * Tracks one press-and-hold: press records the step and starts the hold, tick repeats it while
 * held, and release or panelLeft end it and set the next first pause.
 */
#include "settings/holdrepeat.h"

HoldStep HoldRepeat::press(HoldTarget target, int index) {
    last_ = {target, index};
    running_ = true;  // with the interval it has: the first pause
    return last_;
}

std::optional<HoldStep> HoldRepeat::tick(bool held) {
    if (!running_)
        return std::nullopt;
    if (!held) {
        release();
        return std::nullopt;
    }
    interval_ = RepeatMs;
    return last_;
}

void HoldRepeat::release() {
    running_ = false;
    interval_ = LaterFirstRepeatMs;
}

void HoldRepeat::panelLeft() {
    running_ = false;
    interval_ = FirstRepeatMs;
}
