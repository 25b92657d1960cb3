/*
 * Runs window events on behalf of the waits: doEvents runs pending events once, waitUntil runs
 * them until a predicate holds, waitUntilWithin adds a deadline on the tool's clock, and later
 * posts work for after the running event. Every wait first fails loudly when called inside a Timer
 * tick, and holds a WaitScope while events run so that the gate refuses input that the wait does
 * not offer. setWaitLimit stores a wall-clock limit that each later waitUntil arms for itself.
 */
#include "platform/wait.h"
#include "platform/fault.h"
#include "platform/timer.h"
#include "platform/waitgate.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <optional>

namespace platform {

namespace {
int limitMs_ = 0;
std::function<void(const char *)> expired_;
}  // namespace

void checkNotInTick(const char *what) {
    if (const Timer *timer = Timer::ticking())
        programmingError(QStringLiteral("%1 inside the tick of %2: a tick never lets events "
                                        "run; post the work with platform::later")
                             .arg(QLatin1String(what), timer->name()));
}

void doEvents() {
    checkNotInTick("doEvents");
    WaitScope scope(false);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void waitUntil(const char *name, const std::function<bool()> &done) {
    // The message is built only when a tick runs, so an ordinary wait pays nothing for it.
    if (Timer::ticking())
        checkNotInTick(qPrintable(QStringLiteral("waitUntil(%1)").arg(QLatin1String(name))));
    // An already-met wait returns before the WaitScope, so it neither counts as a wait nor brings
    // the busy look.
    if (done())
        return;
    WaitScope scope(true);
    // The limit lives in this frame and dies when the wait returns, so expired fires only for a
    // wait still running; limitMs_ is wall-clock ms, not scaled by wallMs.
    std::optional<QTimer> limit;
    if (limitMs_ > 0 && expired_) {
        limit.emplace();
        limit->setSingleShot(true);
        QObject::connect(&*limit, &QTimer::timeout, [name] { expired_(name); });
        limit->start(limitMs_);
    }
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool waitUntilWithin(const char *name, int toolMs, const std::function<bool()> &done) {
    bool timedOut = false;
    // The Timer takes tool ms and scales them itself; its tick disables it so that it fires once.
    Timer limit(QString::fromLatin1(name), toolMs);
    limit.setTick([&] {
        limit.setEnabled(false);
        timedOut = true;
    });
    limit.setEnabled(true);
    waitUntil(name, [&] { return done() || timedOut; });
    limit.setEnabled(false);
    // done() is asked again rather than trusting timedOut, so a wait whose done() held as the time
    // ran out still returns true.
    return done();
}

void pauseWithoutEvents(int toolMs) { QThread::msleep(wallMs(toolMs)); }

void later(QObject *context, std::function<void()> work) {
    QTimer::singleShot(0, context, std::move(work));
}

void setWaitLimit(int limitMs, std::function<void(const char *name)> expired) {
    limitMs_ = limitMs;
    expired_ = std::move(expired);
}

}  // namespace platform
