#include "calibration/calibrationstate.h"
#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/testclock.h"
#include "support/windows.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

// The calibration core against the simulated ECU: the short frames' read-outs, the
// command sequences one command a frame, the switching commands, the watchdog.
namespace {

// The short stream started as a calibration page starts it, with its job posted.
void startShortStream(LinkRig &rig, int job) {
    Context &ctx = rig.ctx();
    ctx.jobs.JobCode = job;
    sendRequest(ctx, ModeCalibrationStream, ShortFrameLength, cmd::CalibrationStreamStart);
}

// Waits until the clock has counted `frames` decoded frames from its zero.
bool framesDecoded(LinkRig &rig, FrameClock &clock, int frames) {
    return rig.sim.waitUntil([&] { return clock.decoded() >= frames; }, 10000);
}

// Waits until the clock has seen `count` messages (keep-alives aside).
bool messagesSent(LinkRig &rig, FrameClock &clock, int count) {
    return rig.sim.waitUntil([&] { return clock.sent().size() >= count; }, 10000);
}

}  // namespace

class TestCalibrationCoreE2E : public QObject {
    Q_OBJECT

private slots:
    // Every fourth frame refreshes the read-outs; the fuel button follows the engine.
    void readOutsAndFuelLook() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        rig.ecu().live.rpm = 800;
        rig.ecu().live.petrolMs = {2.5, 2.5, 2.5, 2.5};
        rig.ecu().live.mapMbar = 350;
        rig.ecu().live.p1Mbar = 1250;
        FrameClock clock(rig);
        startShortStream(rig, JobNone);
        QVERIFY2(framesDecoded(rig, clock, 5), "five short frames");
        QCOMPARE(panel.Text21[6]->text(), QStringLiteral("800"));
        QCOMPARE(panel.Text21[0]->text(), platform::fixedText(2.5, 2));
        QCOMPARE(panel.Text21[1]->text(), QStringLiteral("350"));
        QCOMPARE(panel.Text21[3]->text(), QStringLiteral("900"));
        QVERIFY(std::abs(panel.Text21[7]->text().replace(platform::decimalSeparator(), '.').toDouble() - 80) < 0.5);
        QCOMPARE(panel.Command63->text(), QStringLiteral("T20"));
        QVERIFY(panel.command63OnPetrol());

        rig.ecu().live.fuelState = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return !panel.command63OnPetrol(); }, 10000),
                 "fuel button on gas");
        QCOMPARE(panel.Command63->text(), QStringLiteral("T19"));
        QCOMPARE(backColour(panel.Command63), colours::LightGreen);

        // A stopped engine shows C.OFF and nothing else.
        rig.ecu().live.rpm = 75;
        QVERIFY2(rig.sim.waitUntil([&] { return panel.Text21[6]->text() == "C.OFF"; }, 10000),
                 "C.OFF shown");
        QCOMPARE(ctx.link.RequestMode, ModeCalibrationStream);
    }

    // Leaving a calibration page: petrol, the channels restored, channel mode left and
    // the stream stopped, one command a frame; a late frame stops it again. With the
    // engine stopped the sequence runs all the same.
    void exitChain_data() {
        QTest::addColumn<double>("rpm");
        QTest::newRow("engine running") << 800.0;
        QTest::newRow("engine stopped") << 75.0;
    }
    void exitChain() {
        QFETCH(double, rpm);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().live.rpm = rpm;
        rig.ecu().faults.framesAfterStop = 1;
        FrameClock clock(rig);
        startShortStream(rig, JobNone);
        QVERIFY2(framesDecoded(rig, clock, 2), "short frames before the exit");
        clock.restart();
        clock.zeroAtJob(JobCalExit);
        ctx.jobs.JobCode = JobCalExit;
        QVERIFY2(messagesSent(rig, clock, 5), "the exit chain and the late frame's stop");
        QVERIFY(rig.settle());
        const QStringList sent = clock.sent();
        QCOMPARE(sent.mid(0, 5), (QStringList{"16 16 0F@1", "21 21 0A@2", "21 21 00@3",
                                              "AA 4D 00@4", "AA 4D 00@5"}));
        // Every frame that still comes stops the stream again, and nothing else.
        for (int i = 5; i < sent.size(); ++i)
            QCOMPARE(sent[i], QStringLiteral("AA 4D 00@%1").arg(i + 1));
        QCOMPARE(ctx.jobs.JobCode, JobCalStreamStop);
        QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
        QCOMPARE(rig.received().mid(0, 5), (QStringList{"16 16 0F", "21 21 0A", "21 21 00",
                                                        "AA 4D 00", "AA 4D 00"}));
    }

    // The panel's exit posts the chain and goes back to the calibration menu, or to the
    // user files page when a calibration value changed.
    void exitButton() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        for (int changed : {0, 1}) {
            ctx.cal.CalibrationChanged = changed;
            ctx.cal.SamplingOn = ctx.cal.GasStepFlag = ctx.cal.CorrectionMode = 1;
            altkapat(ctx);
            menukapat(ctx);
            panel.show();
            panel.Command29->click();
            QCOMPARE(ctx.jobs.JobCode, JobCalExit);
            QVERIFY(!panel.isVisible());
            QCOMPARE(ctx.cal.SamplingOn + ctx.cal.GasStepFlag + ctx.cal.CorrectionMode, 0);
            QCOMPARE(menu(ctx).button("Command9")->isVisibleTo(rig.form.get()), changed == 0);
            QCOMPARE(rig.form->findChild<QWidget *>("Frame2")->isVisibleTo(rig.form.get()),
                     changed == 1);
        }
    }

    // A fuel button's switch takes the next frame and the page's job resumes; two
    // switches before a frame go out once each, in order, on frames of their own.
    void switchesTakeFramesOfTheirOwn() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        FrameClock clock(rig);
        startShortStream(rig, JobManualPage);
        QVERIFY2(framesDecoded(rig, clock, 2), "short frames before the click");
        QVERIFY(panel.command63OnPetrol());
        clock.restart();
        clock.zero();
        panel.Command63->click();
        QVERIFY(!panel.Command63->isEnabled());
        QVERIFY2(messagesSent(rig, clock, 1), "the switch to gas");
        QCOMPARE(clock.sent(), (QStringList{"16 16 01@1"}));
        QVERIFY(panel.Command63->isEnabled());
        QCOMPARE(ctx.jobs.JobCode, JobManualPage);

        clock.restart();
        clock.zero();
        ctx.cal.Switches.post(JobPair14Select);
        ctx.cal.Switches.post(JobPair23Select);
        QVERIFY2(messagesSent(rig, clock, 2), "two bank switches");
        QVERIFY2(framesDecoded(rig, clock, 4), "frames after the switches");
        QCOMPARE(clock.sent(), (QStringList{"21 21 02@1", "21 21 01@2"}));
        QCOMPARE(ctx.jobs.JobCode, JobManualPage);
    }

    // Two silent seconds during a gas step: the status box blinks, the step hands over to
    // the stage restart and the stream is asked for again; when frames return the ECU
    // gets petrol, the channels restored and channel mode left on three frames, and the
    // stage page's baslatt runs on the fourth.
    void watchdogRestartsTheStage() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        int started = 0;
        int silentTicks = 0;
        panel.setStageHooks({[&] {
                                 ++started;
                                 ctx.jobs.JobCode = JobNone;
                             },
                             [&] {
                                 ++silentTicks;
                                 if (ctx.jobs.JobCode == JobGasIdleUnloadedSample) {
                                     ctx.jobs.JobCode = JobStageRestart;
                                     ctx.cal.CalStage = JobGasIdleUnloadedStart;
                                 }
                                 return true;
                             }});
        FrameClock clock(rig);
        startShortStream(rig, JobGasIdleUnloadedSample);
        QVERIFY2(framesDecoded(rig, clock, 2), "short frames before the silence");
        QVERIFY(ctx.timers[Timer21Watchdog].enabled());
        ctx.link.EcuSettingsRead = 1;

        rig.ecu().silence(2600, rig.sim.nowMs());
        rig.sim.waitUntil([] { return false; }, testclock::wallMs(100));
        clock.restart();
        clock.zero();
        QVERIFY2(messagesSent(rig, clock, 4), "the stream request and the restart chain");
        QCOMPARE(clock.sent(), (QStringList{"AA 4D 02@0", "16 16 0F@1", "21 21 0A@2",
                                            "21 21 00@3"}));
        QCOMPARE(silentTicks, 1);
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
        QCOMPARE(ctx.cal.CalStage, int(JobGasIdleUnloadedStart));
        QVERIFY2(rig.sim.waitUntil([&] { return started == 1; }, 10000), "baslatt");
        QVERIFY2(framesDecoded(rig, clock, 6), "frames after the restart");
        QCOMPARE(started, 1);
        QCOMPARE(textColour(rig.form->Text1[0]), colours::Green);
    }
};

QTEST_MAIN(TestCalibrationCoreE2E)
#include "test_calibrationcore_e2e.moc"
