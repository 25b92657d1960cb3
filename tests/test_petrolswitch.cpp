#include "calibration/form2.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include "support/testclock.h"

// The petrol switch before a transfer, against the simulated ECU: the commands the ECU
// receives and the frames they follow.
class TestPetrolSwitch : public QObject {
    Q_OBJECT

    static int frameOf(LinkRig &rig, const QString &text) {
        for (const auto &message : rig.sim.log())
            if (message.text() == text)
                return message.frame;
        return -100;
    }

private slots:
    void onPetrolStopsOnTheSecondFrame() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().live.fuelState = 0x20;
        rig.ecu().live.ecuState = 0x0002;
        rig.sim.clearLog();
        benzkontrol(rig.ctx());
        QCOMPARE(rig.received(), (QStringList{"AA 37 02", "AA 37 00"}));
        // Job 21 and 75 on the first frame, job 22 on the second.
        QVERIFY(frameOf(rig, "AA 37 00") >= frameOf(rig, "AA 37 02") + 2);
        Context &ctx = rig.ctx();
        QCOMPARE(ctx.flags.PetrolSwitchDone, 1);
        QCOMPARE(ctx.jobs.JobCode, JobNone);
        QCOMPARE(ctx.link.RequestMode, ModeLiveStream);
        QCOMPARE(ctx.link.ExtendedDataBlock, 0);
        QVERIFY(!ctx.timers[Timer25PetrolSwitchRepeat].enabled());
        QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
        QVERIFY(!form2(ctx).isVisible());
        QVERIFY(form1(ctx).isEnabled());
        QVERIFY(rig.settle());
        QCOMPARE(ctx.link.ReceiveMuted, 0);
    }

    void gasInjectorsActiveAreForcedToPetrolFirst() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().live.fuelState = 0x00;
        rig.ecu().live.ecuState = 0x0082;
        rig.ecu().extended = true;
        rig.sim.clearLog();
        benzkontrol(rig.ctx());
        QCOMPARE(rig.received(), (QStringList{"AA 37 02", "16 16 0F", "AA 37 00"}));
        QVERIFY(frameOf(rig, "AA 37 00") > frameOf(rig, "16 16 0F"));
        QCOMPARE(rig.ctx().link.ExtendedDataBlock, 1);
    }

    // The switch stays on gas until the fitter turns it: the prompt shows, the request
    // goes out once, and the tool waits.
    void switchOnGasWaitsUntilItIsTurned() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().live.ecuState = 0x0006;
        rig.sim.clearLog();
        bool prompted = false, mainDisabled = false;
        QTimer::singleShot(testclock::wallMs(1200), [&] {
            prompted = form2(ctx).isVisible() && form2(ctx).Label1->text() == QLatin1String("T24") &&
                       !form2(ctx).ProgressBar1->isVisible();
            mainDisabled = !form1(ctx).isEnabled();
            rig.ecu().live.ecuState = 0x0002;  // turned to petrol
        });
        benzkontrol(ctx);
        QVERIFY(prompted);
        QVERIFY(mainDisabled);
        const QStringList got = rig.received();
        QCOMPARE(got, (QStringList{"AA 37 02", "4E D3 E7", "AA 37 00"}));
        QVERIFY(frameOf(rig, "AA 37 00") >= 20);  // many frames went by meanwhile
        QVERIFY(!form2(ctx).isVisible());
        QVERIFY(form1(ctx).isEnabled());
        QCOMPARE(ctx.jobs.PetrolRequestSent, 0);
    }

    // A stream still stopping when the switch starts, with a job that stops the stream
    // left posted: its late frames are let through first, and only then is the stream
    // asked for with the petrol-switch job, so the switch cannot lose its frames.
    void lateFramesOfAStoppingStreamGoThroughFirst() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().faults.framesAfterStop = 6;
        rig.sim.clearLog();
        ctx.link.RequestMode = ModeIdle;
        writeCommand(ctx, cmd::LiveStreamStart);
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.UnsolicitedBusy == 1; }, 2000));
        writeCommand(ctx, cmd::LiveStreamStop);
        QVERIFY(rig.sim.waitForCommand({0xAA, 0x37, 0x00}));
        rig.sim.clearLog();
        QVERIFY(rig.ecu().busy());
        ctx.jobs.JobCode = JobLiveStop;  // left posted: stops the stream and sets mode 0

        bool rescued = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [&] {
            rescued = true;
            ctx.flags.PetrolSwitchDone = 1;
            ctx.flags.DelayDone = 1;
        });
        guard.start(testclock::wallMs(8000));
        benzkontrol(ctx);
        guard.stop();
        QVERIFY(!rescued);
        QCOMPARE(rig.received(), (QStringList{"AA 37 02", "AA 37 00"}));
        QVERIFY(frameOf(rig, "AA 37 02") >= 6);  // after the late frames
    }

    void aRefusedFrameIsPassedOver() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().faults.badMarkers = 1;
        rig.sim.clearLog();
        benzkontrol(rig.ctx());
        QCOMPARE(rig.received(), (QStringList{"AA 37 02", "AA 37 00"}));
        // The refused frame ran no job: the stop follows the third frame.
        QVERIFY(frameOf(rig, "AA 37 00") >= 2);
    }
};

QTEST_MAIN(TestPetrolSwitch)
#include "test_petrolswitch.moc"
