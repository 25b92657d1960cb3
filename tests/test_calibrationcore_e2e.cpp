#include "calibration/calibrationstate.h"
#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "calibration/gaswrites.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/liveframe.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "shell/languages.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

// The calibration core against the simulated ECU: the short frames' read-outs, the
// command sequences one command a frame, the switching commands, the watchdog.
namespace {

// The short stream started as a calibration page starts it, with its job posted. The
// page's opening has read the ECU: the one on the line is known, and the page's gas
// writes may go to it.
void startShortStream(LinkRig &rig, int job) {
    Context &ctx = rig.ctx();
    ctx.link.EcuMayHaveChanged = 0;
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

// The gas multiplier and offset writes among what the tool sent since the clock's
// restart.
QStringList gasWrites(const FrameClock &clock) {
    return clock.sent()
        .filter(QRegularExpression("^.. (2C|63) ..@"))
        .replaceInStrings(QRegularExpression("@\\d+"), QString());
}

// A word as its write carries it: low byte, code, high byte.
QString wordText(int word, int code) {
    return QStringLiteral("%1 %2 %3")
        .arg(word & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(code, 2, 16, QLatin1Char('0'))
        .arg(word >> 8, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The visible label right above a control of the panel: the nearest one whose width
// covers the control's middle.
const QLabel *captionOver(QWidget &panel, const QWidget *control) {
    const QRect box(control->mapTo(&panel, QPoint(0, 0)), control->size());
    const QLabel *best = nullptr;
    int bestBottom = -1;
    for (const QLabel *label : panel.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&panel))
            continue;
        const QRect r(label->mapTo(&panel, QPoint(0, 0)), label->size());
        if (r.bottom() > box.top() || r.left() > box.center().x() || r.right() < box.center().x())
            continue;
        if (r.bottom() > bestBottom) {
            best = label;
            bestBottom = r.bottom();
        }
    }
    return best;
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

    // The on-line correction of the unloaded gas step moves the offset every
    // CorrectionInterval frames and sends it; the Parameters panel and the read-outs
    // follow. A step that comes before the last one's write went out replaces it, so
    // the test stops the correction after the first write and looks at where it ends.
    // Without a reference petrol time the change read-out shows "---", and the step is
    // made all the same.
    void offsetCorrectionGoesToTheEcu_data() {
        QTest::addColumn<float>("reference");
        QTest::newRow("reference petrol time 2 ms") << 2.0f;
        QTest::newRow("no reference petrol time") << 0.0f;
    }
    void offsetCorrectionGoesToTheEcu() {
        QFETCH(float, reference);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        rig.ecu().live.petrolMs = {2.5, 2.5, 2.5, 2.5};
        CalibrationState &cal = ctx.cal;
        ctx.blocks.SemiGroupMode = 1;  // the idle step's petrol time is expected: 3 ms
        cal.IdleStepTonP = 3;
        cal.ProportionalGain = 1;
        cal.FirstCorrectionCount = 2;  // steps of ProportionalGain × error: 0.5 ms each
        cal.CorrectionInterval = 10;
        cal.GasStepFlag = cal.SamplingOn = cal.CorrectionMode = 1;
        ctx.blocks.RefPetrolTime = reference;
        FrameClock clock(rig);
        startShortStream(rig, JobNone);
        QVERIFY2(rig.sim.waitUntil([&] { return !gasWrites(clock).isEmpty(); }, 10000),
                 "an offset write");
        cal.CorrectionMode = 0;
        QVERIFY2(framesDecoded(rig, clock, clock.decoded() + 3), "frames after the last step");
        // The last step's write goes out on its own timer, later on a busy machine.
        QVERIFY2(rig.sim.waitUntil([&] {
                     return gasWrites(clock).last() == wordText(*gasOffsetWord(ctx.blocks.GasOffset), 0x63);
                 }, 10000),
                 "the write of the last step");
        QVERIFY(rig.ecuHasReadAll());

        const float offset = ctx.blocks.GasOffset;
        QVERIFY(offset >= 0.5f && offset == std::round(offset * 2) / 2);  // whole steps
        QCOMPARE(gasWrites(clock).last(), wordText(*gasOffsetWord(offset), 0x63));
        QCOMPARE(panel.frame18->Text20[4]->text(), platform::numberText(offset));
        QCOMPARE(panel.Text21[4]->text(), reference == 0 ? QStringLiteral("---")
                                                         : QString::number(platform::toWhole(-25.0 * offset)));
        QCOMPARE(panel.Text21[2]->text(), QStringLiteral("17"));
        QCOMPARE(textColour(panel.Text21[2]), colours::LightRed);
        QCOMPARE(panel.Text21[8]->text(), QStringLiteral("T26"));
    }

    // The loaded gas step's correction scales the multiplier by 1 − 0.4 × 0.5 and sends
    // it; the offset computed with it follows (its sender starts on the next frame).
    void multiplierCorrectionSendsTheOffsetAfterIt() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().live.petrolMs = {2.5, 2.5, 2.5, 2.5};
        CalibrationState &cal = ctx.cal;
        ctx.blocks.SemiGroupMode = 1;
        cal.IdleStepTonP = 3;
        cal.ProportionalGain = 1;
        cal.CorrectionInterval = 10;
        cal.LastValidMultiplier = 1;
        cal.GasStepFlag = cal.SamplingOn = 1;
        cal.CorrectionMode = 2;
        ctx.blocks.GasMultiplier = 1;
        ctx.blocks.RefPetrolTime = 2;
        ctx.blocks.RefGasTime = 1.6f;  // at 0.8 the offset that keeps it is 2 − 1.6 / 0.8 = 0
        FrameClock clock(rig);
        startShortStream(rig, JobNone);
        QVERIFY2(rig.sim.waitUntil([&] { return gasWrites(clock).size() >= 2; }, 10000),
                 "the multiplier and the offset");
        cal.CorrectionMode = 0;
        QVERIFY2(framesDecoded(rig, clock, clock.decoded() + 3), "frames after the last step");
        // The offset follows the last multiplier on its own timer, later on a busy machine.
        const QString heldOffset = wordText(*gasOffsetWord(ctx.blocks.GasOffset), 0x63);
        QVERIFY2(rig.sim.waitUntil([&] { return gasWrites(clock).last() == heldOffset; }, 10000),
                 "the offset after the last multiplier");
        QVERIFY(rig.ecuHasReadAll());

        // The multiplier first; the ECU ends with the pair the tool holds, the offset last.
        const QStringList writes = gasWrites(clock);
        QVERIFY(writes[0].contains(" 2C "));
        const float multiplier = ctx.blocks.GasMultiplier;
        QCOMPARE(writes.last(), wordText(*gasOffsetWord(ctx.blocks.GasOffset), 0x63));
        QCOMPARE(writes[writes.size() - 2], wordText(*gasMultiplierWord(multiplier), 0x2C));
        // Each step × 0.8, and the offset keeps the gas time at the reference point.
        const double steps = std::log(multiplier) / std::log(0.8);
        QVERIFY(steps > 0.99 && std::abs(steps - std::round(steps)) < 1e-3);
        QVERIFY(std::abs(ctx.blocks.GasOffset - (2 - 1.6 / multiplier)) < 1e-4);
    }

    // Each read-out of the two calibration pages carries the caption of its own value,
    // in both languages: the label right above it. The error's verdict stands beside
    // the error under its caption; the fuel button carries its own.
    void captionsStandOverTheirValues_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("page");
        for (const int language : {0, 1})
            for (const char *page : {"AutoCalibration", "ManualCalibration"})
                QTest::addRow("%s, %s", language == 0 ? "TURKCE" : "ENGLISH", page) << language << page;
    }
    void captionsStandOverTheirValues() {
        QFETCH(int, language);
        QFETCH(QString, page);
        LinkRig rig;
        auto &data = rig.ecu().data;
        data[0] = data[3] = 16384;  // a gas pair the manual page's sliders hold
        data[2] = 6000;
        rig.ecu().config[19] = 0x02;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        ctx.texts.LangIndex = language;
        QVERIFY(!langyukle(ctx, language == 0 ? QStringLiteral("TURKCE") : QStringLiteral("ENGLISH")));
        rig.form->show();
        ctx.pages.open(page);
        Frame11 &panel = rig.form->page<Frame11>();
        QVERIFY(panel.isVisible());
        QApplication::processEvents();

        const bool turkish = language == 0;
        const std::pair<QWidget *, QString> expected[] = {
            {panel.Text21[6], "RPM"},
            {panel.Text21[1], "MAP"},
            {panel.Text21[0], "TonP."},
            {panel.Text21[3], "DeltaP."},
            {panel.Text21[7], "T. su"},
            {panel.Text21[2], turkish ? "TonP hatası" : "TonP error"},
            {panel.Text21[8], turkish ? "TonP hatası" : "TonP error"},
            {panel.Text21[4], turkish ? "MAP hatası" : "MAP error"},
            {panel.Command63, turkish ? "Yakıt" : "Fuel"},
        };
        for (const auto &[box, caption] : expected) {
            const QLabel *over = captionOver(panel, box);
            QVERIFY2(over, qPrintable(box->objectName()));
            QCOMPARE(over->text().trimmed(), caption);
        }
    }

    // The ECU read fills the Parameters panel's calibration values.
    void theEcuReadFillsTheParameters() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        const std::pair<int, int> words[] = {
            {0, 20480}, {1, 65536 - 1000}, {2, 5000}, {3, 16384}, {4, 500},
            {18, 2621}, {19, 32768 + 500}, {20, 95}, {21, 65536 - 20},
        };
        for (const auto &[word, value] : words)
            rig.ecu().data[word] = value;
        ecuoku(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        const Frame18 &parameters = *rig.form->page<Frame11>().frame18;
        using platform::numberText;
        QCOMPARE(parameters.Text20[2]->text(), numberText(2.5));    // reference petrol time
        QCOMPARE(parameters.Text19[3]->text(), numberText(3.75));   // (2.5 + 0.5) × 1.25
        QCOMPARE(parameters.Text19[4]->text(), numberText(1));      // gas multiplier
        QCOMPARE(parameters.Text20[4]->text(), numberText(0.25));   // gas offset
        QCOMPARE(parameters.Text20[0]->text(), numberText(0.004));  // 2621 × 1.526E-6, 4 decimals
        QCOMPARE(parameters.Text20[1]->text(), numberText(0.5));
        QCOMPARE(parameters.Text20[5]->text(), numberText(95));
        QCOMPARE(parameters.Text20[6]->text(), numberText(-20));
    }

    // Leaving a calibration page: petrol, the channels restored, channel mode left and
    // the stream stopped, one command a frame. The stop goes out once: the frame that was
    // under way still comes, and finds the watchdog kept off. With the engine stopped the
    // sequence runs all the same.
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
        QVERIFY2(messagesSent(rig, clock, 4), "the exit chain");
        QVERIFY2(framesDecoded(rig, clock, 5), "the frame after the stop");
        QVERIFY(rig.settle());
        QCOMPARE(clock.sent(), (QStringList{"16 16 0F@1", "21 21 0A@2", "21 21 00@3", "AA 4D 00@4"}));
        QCOMPARE(ctx.jobs.JobCode, JobCalStreamStop);
        QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
        QCOMPARE(rig.received(), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}));
    }

    // An ECU that did not hear the stop streams on: after ten more frames it is told
    // again, and once more ten frames later if it still goes on.
    void aStopNotHeardIsRepeated() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().faults.framesAfterStop = -1;
        FrameClock clock(rig);
        startShortStream(rig, JobNone);
        QVERIFY2(framesDecoded(rig, clock, 2), "short frames before the stop");
        clock.restart();
        clock.zeroAtJob(JobCalStreamStop);
        ctx.jobs.JobCode = JobCalStreamStop;
        QVERIFY2(messagesSent(rig, clock, 3), "three stops");
        rig.ecu().faults.framesAfterStop = 0;
        QVERIFY(rig.settle());
        QCOMPARE(clock.sent().mid(0, 3), (QStringList{"AA 4D 00@1", "AA 4D 00@11", "AA 4D 00@21"}));
    }

    // Jobs send their command and return: no event runs inside them, where a click could
    // start a wait for frames that the receive event around it cannot take. That holds
    // for the stops and for the commands sent after the settle time.
    void jobsLetNoEventsRun_data() {
        QTest::addColumn<bool>("shortBranch");
        QTest::addColumn<int>("job");
        QTest::newRow("the calibration stream's stop") << true << int(JobCalStreamStop);
        QTest::newRow("the live stream's stop") << false << int(JobLiveStop);
        QTest::newRow("the live stream's stop for the MAP sensor") << false << int(JobLiveStopForSensor);
        QTest::newRow("the live page's switch to petrol, settled") << false << int(JobLivePetrol);
        QTest::newRow("the RPM signal command, first") << false << int(JobRpmSignalFirst);
        QTest::newRow("the RPM signal command, second") << false << int(JobRpmSignalSecond);
        QTest::newRow("the calibration exit's first command, settled") << true << int(JobCalExitLeave);
    }
    void jobsLetNoEventsRun() {
        QFETCH(bool, shortBranch);
        QFETCH(int, job);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        const FrameEngine::Job *handler =
            ctx.engine.job(shortBranch ? Branch::Short : Branch::Long, static_cast<JobCode>(job));
        QVERIFY(handler);
        bool ran = false;
        platform::later(rig.form.get(), [&] { ran = true; });
        (*handler)(LiveFrame{});
        QVERIFY(!ran);
        QVERIFY2(rig.sim.waitUntil([&] { return ran; }, 5000), "the event after the job");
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

    // With the engine stopped ("C.OFF") a switch to gas never goes out: the fuel button
    // and the pair box that asked for it are back as they were, and a switch to petrol
    // goes out as on a running engine. The fuel buttons show what the ECU was told last.
    void aStoppedEngineIsNeverPutOnGas() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        Frame25 &values = *panel.frame25;
        FrameClock clock(rig);
        startShortStream(rig, JobManualPage);
        QVERIFY2(rig.sim.waitUntil([&] { return panel.Command63->text() == "T20"; }, 10000),
                 "the engine on petrol");
        rig.ecu().live.rpm = 75;
        QVERIFY2(rig.sim.waitUntil([&] { return panel.Text21[6]->text() == "C.OFF"; }, 10000),
                 "C.OFF shown");
        QVERIFY(panel.command63OnPetrol());
        panel.show();

        // The fuel button asks for gas.
        clock.restart();
        clock.zero();
        panel.Command63->click();
        QVERIFY2(framesDecoded(rig, clock, 3), "frames after the click");
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(clock.sent(), QStringList{});
        QVERIFY(panel.Command63->isEnabled());
        QVERIFY(panel.command63OnPetrol());
        QCOMPARE(panel.Command63->text(), QStringLiteral("T20"));
        QCOMPARE(rig.ecu().live.fuelState & 0x20, 0x20);

        // A pair box asks for gas.
        panel.Command41->click();
        QVERIFY(!values.isHidden());
        clock.restart();
        clock.zero();
        values.Check9[0]->click();
        QVERIFY2(framesDecoded(rig, clock, 3), "frames after the pair box");
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(clock.sent(), QStringList{});
        QVERIFY(!values.Check9[0]->isChecked());
        QVERIFY(!panel.Command63->isHidden());
        QCOMPARE(ctx.cal.BankSwitchActive, 0);
        // No pair went to gas: OK puts none back.
        clock.restart();
        clock.zero();
        values.Command40->click();
        QVERIFY2(framesDecoded(rig, clock, 3), "frames after OK");
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(clock.sent(), QStringList{});

        // The engine ran on gas and stalled: its button shows gas; petrol goes out.
        rig.ecu().live.rpm = 800;
        rig.ecu().live.fuelState = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return !panel.command63OnPetrol(); }, 10000),
                 "fuel button on gas");
        rig.ecu().live.rpm = 75;
        QVERIFY2(rig.sim.waitUntil([&] { return panel.Text21[6]->text() == "C.OFF"; }, 10000),
                 "C.OFF again");
        clock.restart();
        clock.zero();
        panel.Command63->click();
        QVERIFY2(messagesSent(rig, clock, 1), "the switch to petrol");
        QCOMPARE(clock.sent(), QStringList{"16 16 0F@1"});
        QVERIFY(panel.Command63->isEnabled());
        QVERIFY(panel.command63OnPetrol());
        QCOMPARE(backColour(panel.Command63), colours::LightRed);
        QCOMPARE(ctx.jobs.JobCode, JobManualPage);
    }

    // The controller values panel's pair boxes: each click sends its command once, on
    // the next frame, and the page's job goes on; OK puts back, a frame each, the pairs
    // the boxes left on gas, and unticks the boxes. A page's opening forgets a box left
    // ticked by the page before, whose exit restored every channel.
    void bankSwitchesAndThePanelsClose() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        Frame25 &values = *panel.frame25;
        FrameClock clock(rig);
        startShortStream(rig, JobManualPage);
        QVERIFY2(framesDecoded(rig, clock, 2), "short frames before the panel opens");
        panel.show();
        panel.Command41->click();
        QVERIFY(!values.isHidden());
        QCOMPARE(ctx.cal.ControllerPanelOpen, 1);

        const auto click = [&](int box, const QString &expected) {
            clock.restart();
            clock.zero();
            values.Check9[box]->click();
            QVERIFY2(messagesSent(rig, clock, 1), qPrintable(expected));
            QVERIFY2(framesDecoded(rig, clock, 3), "frames after the switch");
            QCOMPARE(clock.sent(), (QStringList{expected + "@1"}));
            QCOMPARE(ctx.jobs.JobCode, JobManualPage);
        };
        click(0, "21 21 02");
        QVERIFY(panel.Command63->isHidden());
        QCOMPARE(ctx.cal.BankSwitchActive, 1);
        click(0, "21 21 14");
        QVERIFY(!panel.Command63->isHidden());
        QCOMPARE(ctx.cal.BankSwitchActive, 0);
        click(1, "21 21 01");
        click(0, "21 21 02");

        clock.restart();
        clock.zero();
        values.Command40->click();
        QVERIFY(values.isHidden());
        QVERIFY(!panel.Command63->isHidden());
        QCOMPARE(ctx.cal.ControllerPanelOpen + ctx.cal.BankSwitchActive, 0);
        QVERIFY2(messagesSent(rig, clock, 2), "both pairs back");
        QVERIFY2(framesDecoded(rig, clock, 3), "frames after the close");
        QCOMPARE(clock.sent(), (QStringList{"21 21 14@1", "21 21 15@2"}));
        QVERIFY(!values.Check9[0]->isChecked() && !values.Check9[1]->isChecked());
        QCOMPARE(ctx.jobs.JobCode, JobManualPage);

        // Only pair 2-3 on gas: only it goes back.
        panel.Command41->click();
        click(1, "21 21 01");
        clock.restart();
        clock.zero();
        values.Command40->click();
        QVERIFY2(messagesSent(rig, clock, 1), "pair 2-3 back");
        QVERIFY2(framesDecoded(rig, clock, 3), "frames after the close");
        QCOMPARE(clock.sent(), (QStringList{"21 21 15@1"}));
        QVERIFY(!values.Check9[1]->isChecked());

        // A box left ticked when the page was left: the next opening forgets it.
        panel.Command41->click();
        click(0, "21 21 02");
        panel.openFor(nullptr);
        QVERIFY(!values.Check9[0]->isChecked());
        QCOMPARE(ctx.cal.BankSwitchActive, 0);
        clock.restart();
        clock.zero();
        values.Command40->click();
        QVERIFY2(framesDecoded(rig, clock, 3), "frames after the close");
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(clock.sent(), QStringList{});

        // A box clicked while the panel is closed posts nothing.
        values.Check9[1]->click();
        QVERIFY(ctx.cal.Switches.empty());

        // With the engine on gas the panel does not open.
        rig.ecu().live.fuelState = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return !panel.command63OnPetrol(); }, 10000),
                 "fuel button on gas");
        panel.Command41->click();
        QVERIFY(values.isHidden());
    }

    // The sliders take effect at once; OK takes the typed values that pass their checks
    // and names the ones it refused.
    void controllerValues() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        Frame25 &values = *rig.form->page<Frame11>().frame25;
        QStringList messages;
        platform::setMessageAnswerer([&](const platform::MessageRequest &request) {
            messages << request.text;
            return platform::Answer::Ok;
        });
        values.HScroll3->setValue(7);
        QCOMPARE(ctx.cal.ErrorBand, 7);
        QCOMPARE(values.Text37[3]->text(), QStringLiteral("7"));
        values.HScroll6->setValue(13);
        QCOMPARE(ctx.cal.CorrectionInterval, 48);
        QCOMPARE(values.Text37[0]->text(), QStringLiteral("13"));

        values.open(true);
        values.Text37[1]->setText("0");
        values.Text37[2]->setText("0.5");
        values.Text37[4]->setText("abc");
        values.Command40->click();
        QCOMPARE(ctx.cal.AverageCount, 20.0f);
        QCOMPARE(ctx.cal.ProportionalGain, 0.5f);
        QCOMPARE(ctx.cal.RpmEffect, 10000.0f);
        QCOMPARE(messages.size(), 1);
        // Each box named as its caption reads, without the colon.
        const auto name = [&](int box) { return values.Label73[box]->text().remove(QLatin1Char(':')).trimmed(); };
        QCOMPARE(messages[0], ui::text(ui::Msg::ControllerValuesRefused, 0)
                                  .arg(name(1) + QStringLiteral(", ") + name(4), name(1), name(2), name(4)));
        // A name's own full stop gets no second one, in either language ("1..100" is a
        // range, not a doubled stop).
        static const QRegularExpression doubledStop(QStringLiteral("\\.\\.(?!\\d)"));
        for (const int language : {0, 1})
            for (const char *names : {"Data n.", "Data n., Kp, RO"}) {
                const QString text =
                    ui::text(ui::Msg::ControllerValuesRefused, language).arg(names, "Data n.", "Kp", "RO");
                QVERIFY2(!doubledStop.match(text).hasMatch(), qPrintable(text));
            }
        // The boxes show what is kept, not what was refused.
        QCOMPARE(values.Text37[1]->text(), QStringLiteral("20"));
        QCOMPARE(values.Text37[2]->text(), platform::numberText(0.5));
        QCOMPARE(values.Text37[4]->text(), QStringLiteral("10000"));

        values.Check10->click();
        QCOMPARE(ctx.blocks.SemiGroupMode, 1);
        values.Check10->click();
        QCOMPARE(ctx.blocks.SemiGroupMode, 0);
    }

    // Two silent seconds during a gas step: the status box blinks, the step hands over to
    // the stage restart and the stream is asked for again; when frames return the ECU
    // gets petrol, the channels restored and channel mode left on three frames, and the
    // fourth hands the stage to the stage page's baslatt. The silence may have let another
    // ECU onto the line: the page holds the step for its look at the ECU that answers,
    // after the frame (test_autocalibration_e2e, test_cablemoved_e2e); with no stage page
    // open here, nothing more goes out.
    void watchdogRestartHandsTheStageOn() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        FrameClock clock(rig);
        startShortStream(rig, JobGasIdleUnloadedSample);
        QVERIFY2(framesDecoded(rig, clock, 2), "short frames before the silence");
        QVERIFY(ctx.timers[Timer21Watchdog].enabled());
        ctx.link.EcuSettingsRead = 1;

        rig.ecu().silence(3600, rig.sim.nowMs());
        rig.sim.waitUntil([] { return false; }, testclock::wallMs(100));
        clock.restart();
        clock.zero();
        QVERIFY2(messagesSent(rig, clock, 4), "the stream request and the restart chain");
        // Counted from the frame before the request (a busy machine may still be
        // handling frames that came before the silence).
        const QStringList sent = clock.sent();
        const int request = sent[0].section('@', 1).toInt();
        QCOMPARE(sent.mid(0, 4).replaceInStrings(QRegularExpression("@\\d+"), QString()),
                 (QStringList{"AA 4D 02", "16 16 0F", "21 21 0A", "21 21 00"}));
        for (int i = 1; i < 4; ++i)
            QCOMPARE(sent[i].section('@', 1).toInt(), request + i);
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
        QCOMPARE(ctx.cal.CalStage, int(JobGasIdleUnloadedStart));
        QVERIFY2(framesDecoded(rig, clock, sent[3].section('@', 1).toInt() + 3), "frames after the restart");
        QCOMPARE(ctx.jobs.JobCode, int(JobNone));
        QCOMPARE(clock.sent().size(), 4);
        QCOMPARE(textColour(rig.form->Text1[0]), colours::Green);
    }

    // A long silence on a calibration page: the status box blinks light blue, light
    // red, light blue; only the light-blue phases mark the ECU's settings unread.
    void watchdogMarksSettingsUnreadOnLightBlueOnly() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        FrameClock clock(rig);
        startShortStream(rig, JobNone);
        QVERIFY2(framesDecoded(rig, clock, 2), "short frames before the silence");
        QLineEdit *status = rig.form->Text1[0];
        rig.ecu().silence(9000, rig.sim.nowMs());
        const auto phase = [&](const QColor &colour, const char *what) {
            const bool came = rig.sim.waitUntil([&] { return textColour(status) == colour; }, 10000);
            if (!came)
                qWarning("never came: %s", what);
            return came;
        };
        ctx.link.EcuSettingsRead = 1;
        QVERIFY(phase(colours::LightBlue, "the first tick's light blue"));
        QCOMPARE(status->text(), QStringLiteral("T42"));
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
        ctx.link.EcuSettingsRead = 1;  // a page read the settings between the ticks
        QVERIFY(phase(colours::readableOn(colours::LightRed, colours::White), "the second tick's light red"));
        QCOMPARE(status->text(), QStringLiteral("T43"));
        QCOMPARE(ctx.link.EcuSettingsRead, 1);
        QVERIFY(phase(colours::LightBlue, "the third tick's light blue"));
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
    }
};

QTEST_MAIN(TestCalibrationCoreE2E)
#include "test_calibrationcore_e2e.moc"
