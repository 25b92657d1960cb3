/*
 * Sets the test time scale and wait limit as soon as the core application exists, and implements
 * StandStill by blocking the main thread from a timer slot.
 */
#include "support/testclock.h"
#include "platform/timer.h"
#include "platform/wait.h"
#include "tools/ecusim/ptysim.h"
#include <QCoreApplication>
#include <QThread>

namespace {

constexpr double DefaultScale = 4;
constexpr int WaitLimitMs = 30000;

void setUpTestClock() {
    bool ok = false;
    // A value that does not parse, or is zero or negative, falls back to 4.
    double scale = qEnvironmentVariable("VELNOR_TEST_TIME_SCALE").toDouble(&ok);
    if (!ok || scale <= 0)
        scale = DefaultScale;
    platform::setTimeScale(scale);
    ecusim::PtySim::setTimeScale(scale);
    platform::setWaitLimit(WaitLimitMs, [](const char *name) {
        qFatal("The wait %s did not end within %d s", name, WaitLimitMs / 1000);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(setUpTestClock)

namespace testclock {

StandStill::StandStill(int startMs, int standMs, Repeat repeat) {
    timer_.setSingleShot(repeat == Once);
    timer_.setInterval(wallMs(startMs));
    // msleep blocks the thread running the event loop, so nothing else runs for the stand; both
    // spans are converted to wall-clock ms.
    QObject::connect(&timer_, &QTimer::timeout, [standMs] { QThread::msleep(wallMs(standMs)); });
    timer_.start();
}

}  // namespace testclock
