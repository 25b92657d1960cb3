#include "platform/timer.h"
#include "platform/wait.h"
#include <QElapsedTimer>
#include <QTest>

// The window timers' semantics that the waits and the pacing rely on.
class TestTimers : public QObject {
    Q_OBJECT
private slots:
    void oneShotFiresOncePerEnabling() {
        platform::Timer timer(30);
        int ticks = 0;
        timer.setTick([&] { timer.setEnabled(false); ++ticks; });
        timer.setEnabled(true);
        QTest::qWait(150);
        QCOMPARE(ticks, 1);
        QVERIFY(!timer.enabled());
    }

    void enablingAnEnabledTimerDoesNotRestartIt() {
        platform::Timer timer(100);
        QElapsedTimer clock;
        qint64 firedAt = -1;
        timer.setTick([&] { timer.setEnabled(false); firedAt = clock.elapsed(); });
        clock.start();
        timer.setEnabled(true);
        QTest::qWait(60);
        timer.setEnabled(true);
        platform::waitUntil([&] { return firedAt >= 0; });
        QVERIFY2(firedAt < 140, qPrintable(QString::number(firedAt)));
    }

    void disableThenEnableRestarts() {
        platform::Timer timer(100);
        QElapsedTimer clock;
        qint64 firedAt = -1;
        timer.setTick([&] { timer.setEnabled(false); firedAt = clock.elapsed(); });
        clock.start();
        timer.setEnabled(true);
        QTest::qWait(60);
        timer.restart();
        platform::waitUntil([&] { return firedAt >= 0; });
        QVERIFY2(firedAt >= 155, qPrintable(QString::number(firedAt)));
    }

    void tickMayRetimeItsOwnTimer() {
        platform::Timer timer(20);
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
        platform::waitUntil([&] { return at.size() == 2; });
        QVERIFY(at[1] - at[0] >= 110);
    }

    void tickDoesNotRunInsideItself() {
        platform::Timer timer(10);
        int depth = 0, deepest = 0, ticks = 0;
        timer.setTick([&] {
            ++depth;
            deepest = std::max(deepest, depth);
            if (++ticks == 1)
                QTest::qWait(50);  // a wait inside the tick lets events run
            else
                timer.setEnabled(false);
            --depth;
        });
        timer.setEnabled(true);
        platform::waitUntil([&] { return !timer.enabled(); });
        QCOMPARE(deepest, 1);
    }
};

QTEST_MAIN(TestTimers)
#include "test_timers.moc"
