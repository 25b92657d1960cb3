#include "platform/timer.h"

namespace platform {

Timer::Timer(int intervalMs, QObject *parent) : QObject(parent), interval_(intervalMs) {
    // Short pacing intervals (10, 20, 50 ms) must not be stretched by coarse timers.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    if (enabled_)
        timer_.start(qMax(0, ms));
}

void Timer::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        timer_.start(qMax(0, interval_));
    else
        timer_.stop();
}

void Timer::fire() {
    if (inTick_ || !enabled_ || !tick_)
        return;
    inTick_ = true;
    tick_();
    inTick_ = false;
}

}  // namespace platform
