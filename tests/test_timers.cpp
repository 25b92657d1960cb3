#include "platform/timer.h"
#include "platform/wait.h"
#include <QElapsedTimer>
#include <QTest>

// The window timers' semantics that the waits and the pacing rely on, on the wall
// clock; then the tool's clock running faster.
class TestTimers : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::setTimeScale(1); }

    void oneShotFiresOncePerEnabling() {
        platform::Timer timer("OneShot", 30);
        int ticks = 0;
        timer.setTick([&] { timer.setEnabled(false); ++ticks; });
        timer.setEnabled(true);
        QTest::qWait(150);
        QCOMPARE(ticks, 1);
        QVERIFY(!timer.enabled());
    }

    // Enabled 200 ms after the first enabling, a timer of 400 ms falls due 100 ms after
    // the first one kept its time, and 100 ms before a restarted one; a busy machine
    // delays both ticks alike, never swaps them.
    void enablingAnEnabledTimerDoesNotRestartIt() {
        platform::Timer timer("OneShot", 500), between("Between", 400);
        QStringList fired;
        timer.setTick([&] { timer.setEnabled(false); fired << timer.name(); });
        between.setTick([&] { between.setEnabled(false); fired << between.name(); });
        timer.setEnabled(true);
        QTest::qWait(200);
        timer.setEnabled(true);
        between.setEnabled(true);
        platform::waitUntil("BothFired", [&] { return fired.size() == 2; });
        QCOMPARE(fired, (QStringList{"OneShot", "Between"}));
    }

    void disableThenEnableRestarts() {
        platform::Timer timer("OneShot", 100);
        QElapsedTimer clock;
        qint64 firedAt = -1;
        timer.setTick([&] { timer.setEnabled(false); firedAt = clock.elapsed(); });
        clock.start();
        timer.setEnabled(true);
        QTest::qWait(60);
        timer.restart();
        platform::waitUntil("Fired", [&] { return firedAt >= 0; });
        QVERIFY2(firedAt >= 155, qPrintable(QString::number(firedAt)));
    }

    void tickMayRetimeItsOwnTimer() {
        platform::Timer timer("Retimed", 20);
        QList<qint64> at;
        QElapsedTimer clock;
        timer.setTick([&] {
            at << clock.elapsed();
            if (at.size() == 1)
                timer.setInterval(120);
            else
                timer.setEnabled(false);
        });
        clock.start();
        timer.setEnabled(true);
        platform::waitUntil("TwoTicks", [&] { return at.size() == 2; });
        QVERIFY(at[1] - at[0] >= 110);
    }

    // Intervals are the tool's milliseconds: four times as fast, 400 ms pass in 100.
    void intervalsFollowTheToolsClock() {
        platform::setTimeScale(4);
        platform::Timer timer("Scaled", 400);
        QElapsedTimer clock;
        qint64 firedAt = -1;
        timer.setTick([&] { timer.setEnabled(false); firedAt = clock.elapsed(); });
        clock.start();
        timer.setEnabled(true);
        platform::waitUntil("Fired", [&] { return firedAt >= 0; });
        QVERIFY2(firedAt >= 95 && firedAt < 380, qPrintable(QString::number(firedAt)));
        QCOMPARE(timer.interval(), 400);
        QCOMPARE(platform::wallMs(10), 3);
        QCOMPARE(platform::wallMs(1), 1);  // a short pacing interval never becomes 0
        QCOMPARE(platform::wallMs(0), 0);
    }
};

QTEST_MAIN(TestTimers)
#include "test_timers.moc"
