#include "calibration/calibrationstate.h"
#include "calibration/form2.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/linktimers.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "shell/form1.h"
#include "support/temproot.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "tools/ecusim/ptysim.h"
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

// The link's pacing timers as the ECU sees them: the keep-alive and the deferred
// gain and offset writes, plus the progress animation.
class TestLinkTimers : public QObject {
    Q_OBJECT
    TempRoot *root = nullptr;
    ecusim::PtySim *sim = nullptr;
    Form1 *form = nullptr;

private slots:
    void init() {
        root = new TempRoot;
        sim = new ecusim::PtySim;
        QVERIFY2(sim->isOpen(), qPrintable(sim->errorString()));
        root->mapPorts({{3, sim->slavePath()}});
        form = new Form1;
        QVERIFY(form->context().port.open(3));
    }
    void cleanup() {
        delete form;
        delete sim;
        delete root;
    }

    void keepAliveGoesOutOnTheSixthFrame() {
        Context &ctx = form->context();
        ctx.link.StreamStopped = 0;  // the frames of a stream the tool asked for
        for (int frame = 1; frame <= 7; ++frame) {
            armKeepAlive(ctx);
            platform::waitUntil("KeepAliveTick", [&] { return !ctx.timers[Timer10KeepAlive].enabled(); });
            if (frame == 5)
                QVERIFY(sim->log().isEmpty());
        }
        QVERIFY(sim->waitUntil([&] { return !sim->log().isEmpty(); }, 1000));
        QVERIFY(sim->waitUntil([&] { return ctx.link.ReceiveMuted == 0; }, 1000));
        QCOMPARE(sim->log().size(), 1);
        QCOMPARE(sim->log()[0].text(), QStringLiteral("3F 96 29"));
        QCOMPARE(ctx.jobs.KeepAliveCount, 1);
        QCOMPARE(ctx.link.ReceiveMuted, 0);  // the settle timer unmuted reception again
    }

    void deferredWritesSendLowCodeHigh_data() {
        QTest::addColumn<TimerId>("timer");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QString>("sent");
        QTest::newRow("offset") << Timer16GasOffsetWrite << 48.0 << 248.0 << "30 63 F8";
        QTest::newRow("multiplier") << Timer17GasMultiplierWrite << 0.0 << 64.0 << "00 2C 40";
        QTest::newRow("halves round to even") << Timer16GasOffsetWrite << 2.5 << 3.5 << "02 63 04";
    }
    void deferredWritesSendLowCodeHigh() {
        QFETCH(TimerId, timer);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QString, sent);
        Context &ctx = form->context();
        const bool offset = timer == Timer16GasOffsetWrite;
        (offset ? ctx.cal.GasOffsetLow : ctx.cal.GasMultiplierLow) = low;
        (offset ? ctx.cal.GasOffsetHigh : ctx.cal.GasMultiplierHigh) = high;
        ctx.timers[timer].setEnabled(true);
        QVERIFY(sim->waitUntil([&] { return !sim->log().isEmpty(); }, 1000));
        QCOMPARE(sim->log()[0].text(), sent);
        QVERIFY(!ctx.timers[timer].enabled());
    }

    // The gas pair goes only into the ECU it was read from: once another may answer, a
    // deferred write is not scheduled, nor sent at its tick when the mark came after it
    // was scheduled, and the page is told. With the ECU known again the next write goes
    // out, and it alone.
    void deferredWritesGoToNoOtherEcu_data() {
        QTest::addColumn<bool>("markedWhenScheduled");
        QTest::newRow("another ECU may answer when the write is scheduled") << true;
        QTest::newRow("another ECU may answer by its tick") << false;
    }
    void deferredWritesGoToNoOtherEcu() {
        QFETCH(bool, markedWhenScheduled);
        Context &ctx = form->context();
        int told = 0;
        ctx.gasWriteRefused = [&] { ++told; };
        ctx.cal.GasMultiplierLow = 0;
        ctx.cal.GasMultiplierHigh = 64;
        ctx.link.EcuMayHaveChanged = markedWhenScheduled ? 1 : 0;
        scheduleGasMultiplierWrite(ctx);
        ctx.link.EcuMayHaveChanged = 1;
        platform::waitUntil("MultiplierTick", [&] { return !ctx.timers[Timer17GasMultiplierWrite].enabled(); });
        QCOMPARE(told, 1);
        QCOMPARE(ctx.cal.GasMultiplierSendsDue, 0);

        ctx.link.EcuMayHaveChanged = 0;
        ctx.cal.GasOffsetLow = 48;
        ctx.cal.GasOffsetHigh = 248;
        scheduleGasOffsetWrite(ctx);
        QVERIFY(sim->waitUntil([&] { return !sim->log().isEmpty() && ctx.link.ReceiveMuted == 0; }, 1000));
        QCOMPARE(sim->log().size(), 1);
        QCOMPARE(sim->log()[0].text(), QStringLiteral("30 63 F8"));
        QCOMPARE(told, 1);
    }

    // Frames back to back: the next frame completes just as the settle timer ticks. The
    // tick returns before that frame is handled, so the frame's job can settle its own
    // command on the same timer (inside the tick it would wait for a tick that never
    // comes, with reception muted for good).
    void settleTickLeavesTheNextFrameToItsOwnEvent() {
        Context &ctx = form->context();
        ctx.link.RequestMode = ModeLiveStream;
        ctx.link.EchoPending = 0;
        ctx.link.ExpectedLength = 40;
        ctx.link.StreamStopped = 0;
        ctx.jobs.JobCode = JobLivePetrol;  // the fuel switch: 16 16 0F with the settle pattern
        // A keep-alive has just gone out: reception is muted while the frame arrives.
        ctx.link.ReceiveMuted = 1;
        const QByteArray frame = sim->engine().longFrame();
        sim->sendRaw(frame.left(39));
        QVERIFY(sim->waitUntil([&] { return ctx.port.bytesWaiting() == 39; }));

        // Both timers are due when the event loop wakes: the last byte goes first, then
        // the settle tick finds the frame complete.
        QTimer lastByte;
        lastByte.setTimerType(Qt::PreciseTimer);
        lastByte.setSingleShot(true);
        connect(&lastByte, &QTimer::timeout, [&] { sim->sendRaw(frame.right(1)); });
        lastByte.start(1);
        ctx.timers[Timer11Settle].setEnabled(true);
        QThread::msleep(testclock::wallMs(20) + 15);

        QVERIFY(sim->waitForCommand({0x16, 0x16, 0x0F}, 5000));
        QVERIFY(sim->waitUntil([&] { return ctx.link.ReceiveMuted == 0; }));
        QCOMPARE(ctx.jobs.JobCode, JobLivePetrolRelease);
        // The next frame runs the next job.
        sim->sendRaw(frame);
        QVERIFY(sim->waitForCommand({0x21, 0x21, 0x0A}, 5000));
        QCOMPARE(sim->log().size(), 2);
    }

    void progressAnimationStopsOneShortOfFull() {
        Context &ctx = form->context();
        form2(ctx).ProgressBar1->setValue(0);
        ctx.timers[Timer20ProgressAnimation].setInterval(5);
        ctx.timers[Timer20ProgressAnimation].setEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(form2(ctx).ProgressBar1->value(), 39, 3000);
        QTest::qWait(200);  // many more ticks
        QCOMPARE(form2(ctx).ProgressBar1->value(), 39);
        ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    }
};

QTEST_MAIN(TestLinkTimers)
#include "test_linktimers.moc"
