#include "platform/timer.h"
#include "platform/fault.h"
#include <cmath>

namespace platform {

namespace {
double scale_ = 1.0;
const Timer *ticking_ = nullptr;
}  // namespace

double timeScale() { return scale_; }

void setTimeScale(double scale) { scale_ = scale > 0 ? scale : 1.0; }

int wallMs(int toolMs) {
    if (toolMs <= 0)
        return 0;
    return std::max(1, int(std::lround(toolMs / scale_)));
}

Timer::Timer(QString name, int intervalMs, QObject *parent)
    : QObject(parent), name_(std::move(name)), interval_(intervalMs) {
    // Short pacing intervals (10, 20, 50 ms) must not be stretched by coarse timers.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    if (enabled_)
        timer_.start(wallMs(ms));
}

void Timer::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        timer_.start(wallMs(interval_));
    else
        timer_.stop();
}

void Timer::setTick(std::function<void()> tick) {
    if (tick_)
        programmingError(QStringLiteral("%1 has a tick already; a timer has one owner").arg(name_));
    tick_ = std::move(tick);
}

const Timer *Timer::ticking() { return ticking_; }

void Timer::fire() {
    if (!enabled_ || !tick_)
        return;
    // A tick may end the program (the program's bound); where that ending unwinds, as
    // a test's does, what runs next still knows which tick it is in.
    struct Ticking {
        const Timer *outer = ticking_;
        explicit Ticking(const Timer *timer) { ticking_ = timer; }
        ~Ticking() { ticking_ = outer; }
    } ticking(this);
    tick_();
}

}  // namespace platform
