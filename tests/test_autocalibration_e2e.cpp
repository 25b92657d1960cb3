#include "calibration/autocalibrationpage.h"
#include "calibration/calibrationstate.h"
#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "calibration/gaswrites.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/timer.h"
#include "settings/ecublocks.h"
#include "support/autorig.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/paints.h"
#include "support/temproot.h"
#include "support/testclock.h"
#include "support/windows.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

// The automatic calibration page against the simulated ECU and its engine model: what
// the fitter sees, and the bytes the ECU receives, frame by frame.
namespace {

constexpr int StageWaitMs = 30000;

// OTOMATIK AYAR from the calibration menu.
bool openPage(LinkRig &rig) {
    Context &ctx = rig.ctx();
    rig.form->show();
    ctx.screen.showSubMenu(MenuCalibration);
    menu(ctx).button("Command9")->click();
    return rig.form->page<AutoCalibrationPage>().isVisible();
}

// A connected rig whose car idles as the engine model's tests have it.
void connectIdlingCar(LinkRig &rig) {
    setUpIdlingCar(rig.ecu());
}

bool waitFor(LinkRig &rig, const std::function<bool()> &done, const char *what) {
    if (rig.sim.waitUntil(done, StageWaitMs))
        return true;
    qWarning("never came: %s", what);
    return false;
}

QStringList firstOf(const QStringList &sent, int n) { return sent.mid(0, n); }

}  // namespace

class TestAutoCalibrationE2E : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { platform::setMessageAnswerer({}); }

    // The opening reads the ECU, warns when the block just read says no lambda sensor
    // is connected, puts the ECU in channel mode and asks for the short stream. The
    // controller values panel shows no pair boxes, and its Check10 the semi group mode
    // the vehicle page left.
    // A petrol sample repaints the bar, not the page beneath it, and the same view
    // again repaints nothing.
    void aSampleRepaintsOnlyTheBar() {
        TempRoot root;
        Form1 form;
        AutoCalibrationPage &page = form.page<AutoCalibrationPage>();
        form.show();
        form.page<Frame11>().openFor(&page);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        page.view.barShown = true;
        page.view.barValue = 1;
        page.paint();
        repaintPending();

        PaintCounter counter;
        page.paint();
        repaintPending();
        QCOMPARE(counter.painted().join(QLatin1Char(' ')), QString());
        page.view.barValue = 50;
        page.paint();
        repaintPending();
        QCOMPARE(counter.painted().join(QLatin1Char(' ')), QStringLiteral("ProgressBar1"));
        QCOMPARE(page.ProgressBar1->value(), 50);
        QCOMPARE(page.ProgressBar1->text(), QStringLiteral("49%"));  // of 101 samples

        // The bar keeps its place when it goes: nothing moves.
        const QRect statusLine = page.Label3->geometry();
        page.view.barShown = false;
        page.paint();
        repaintPending();
        QVERIFY(!page.ProgressBar1->isVisible());
        QCOMPARE(page.Label3->geometry(), statusLine);
    }

    void opening_data() {
        QTest::addColumn<int>("lambdaFlags");
        QTest::addColumn<bool>("warned");
        QTest::newRow("lambda sensor connected") << 0x02 << false;
        QTest::newRow("no lambda sensor") << 0x00 << true;
    }
    void opening() {
        QFETCH(int, lambdaFlags);
        QFETCH(bool, warned);
        LinkRig rig;
        connectIdlingCar(rig);
        rig.ecu().config[19] = lambdaFlags;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        // An earlier read said otherwise: the warning follows the block read now.
        ctx.blocks.OptionFlags[1] = lambdaFlags ? 0 : 1;
        ctx.blocks.SemiGroupMode = 1;
        Frame25 &values = *rig.form->page<Frame11>().frame25;
        QVERIFY(!values.Check10->isChecked());
        QStringList warnings;
        QStringList receivedAtWarning;
        platform::setMessageAnswerer([&](const platform::MessageRequest &request) {
            warnings << request.text.trimmed();
            receivedAtWarning = rig.received();
            return platform::Answer::Ok;
        });
        rig.sim.clearLog();
        QVERIFY(openPage(rig));
        QCOMPARE(warnings, warned ? QStringList{"T0"} : QStringList{});
        if (warned)
            QVERIFY2(receivedAtWarning.contains("AA 58 02"), qPrintable(receivedAtWarning.join(", ")));
        QVERIFY2(waitFor(rig, [&] { return rig.received().contains("AA 4D 02"); }, "the stream request"),
                 "stream");
        const QStringList sent = rig.received();
        QCOMPARE(sent.mid(sent.size() - 2), (QStringList{"21 21 05", "AA 4D 02"}));
        QCOMPARE(ctx.link.RequestMode, ModeCalibrationStream);
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        Frame11 &panel = rig.form->page<Frame11>();
        QVERIFY(panel.isVisible());
        QVERIFY(!panel.Command63->isEnabled());
        QCOMPARE(panel.Label37[1]->text(), QStringLiteral("T56"));
        QCOMPARE(page.Label3->text(), QStringLiteral("T14"));
        QVERIFY(page.Command60->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
        QVERIFY(!page.Frame10[0]->isVisible());
        QCOMPARE(ctx.cal.CalStage, 1);
        QVERIFY(values.Check9[0]->isHidden());
        QVERIFY(values.Check9[1]->isHidden());
        QVERIFY(values.Check10->isChecked());
    }

    // The whole calibration from the page: the unloaded pair, then with loads on the
    // loaded pair, against an engine whose true pair is 1.3 / 0.5 ms. The panels go
    // green with their marks, and the ECU ends with the pair the tool holds, which puts
    // the engine on gas within the error band at both points. It runs at line speed
    // (test_autocalibration_e2e_realtime): four times as fast on a loaded machine the
    // tool falls behind the frames, and a pass then samples frames the ECU made before
    // the last correction reached it.
    void wholeCalibrationConverges() {
        if (platform::timeScale() != 1.0)
            QSKIP("runs at line speed in test_autocalibration_e2e_realtime");
        LinkRig rig;
        connectIdlingCar(rig);
        rig.ecu().model.trueMultiplier = 1.3;
        rig.ecu().model.trueOffsetMs = 0.5;
        rig.ecu().model.jitterMs = 0.02;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        Frame18 &parameters = *rig.form->page<Frame11>().frame18;
        QVERIFY(openPage(rig));

        page.Command60->click();
        QVERIFY(!page.Command60->isEnabled());
        QVERIFY(waitFor(rig, [&] { return page.ProgressBar1->isVisible() && page.ProgressBar1->value() > 10; },
                        "petrol samples counted"));
        QCOMPARE(backColour(page.Frame19), colours::Yellow);
        QVERIFY(waitFor(rig, [&] { return page.Label61->text() == "OK"; }, "the unloaded gas step's end"));
        QCOMPARE(page.Label55->text(), QStringLiteral("OK"));
        QCOMPARE(backColour(page.Frame19), colours::LightGreen);
        QCOMPARE(backColour(page.Frame23), colours::LightGreen);
        QCOMPARE(page.Label3->text(), QStringLiteral("T17"));
        QVERIFY(page.Command60->isEnabled());
        QVERIFY(page.Command43->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
        QVERIFY(!page.Label39->isVisible());
        QCOMPARE(ctx.cal.CalStage, 2);
        QCOMPARE(parameters.Text15[1]->text(), QStringLiteral("340"));
        QCOMPARE(parameters.Text15[2]->text(), QStringLiteral("820"));

        rig.ecu().live.mapMbar = 440;
        rig.ecu().live.rpm = 800;
        rig.ecu().model.petrolMs = 4.2;
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return page.Label29->text() == "OK"; }, "the loaded gas step's end"));
        QCOMPARE(page.Label56->text(), QStringLiteral("OK"));
        QCOMPARE(page.Label3->text(), QStringLiteral("T39"));
        QVERIFY(!page.Command60->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
        QVERIFY(!page.Command43->isEnabled() && !page.Command44->isEnabled());
        QCOMPARE(parameters.Text16[1]->text(), QStringLiteral("440"));
        QCOMPARE(ctx.cal.CalibrationChanged, 1);

        const float multiplier = ctx.blocks.GasMultiplier, offset = ctx.blocks.GasOffset;
        QVERIFY(waitFor(rig, [&] {
            return rig.ecu().gasWrites.multiplierWord == *gasMultiplierWord(multiplier) &&
                   rig.ecu().gasWrites.offsetWord == *gasOffsetWord(offset);
        }, "the pair in the ECU"));
        // The loaded step stops turning the multiplier once three passes lie in the error
        // band, so the band, not the true pair, says how close it comes: with the pair
        // found, the petrol time the car settles at on gas, (true multiplier x (petrol
        // time - true offset)) / multiplier + offset, is within the band of what it needs
        // on petrol at both operating points.
        QVERIFY2(multiplier > 1.05f, qPrintable(QString::number(multiplier)));
        const double band = (ctx.cal.ErrorBand + 0.5) / 100;
        for (const double petrolMs : {3.0, 4.2}) {
            const double onGas = 1.3 * (petrolMs - 0.5) / multiplier + offset;
            QVERIFY2(std::fabs(onGas - petrolMs) <= band * petrolMs,
                     qPrintable(QStringLiteral("%1 / %2: %3 ms on gas for %4 ms")
                                    .arg(multiplier).arg(offset).arg(onGas).arg(petrolMs)));
        }
    }

    // DURDUR in each step: a petrol step is dropped with the stream running and nothing
    // sent; a gas step goes back to petrol, restores and leaves channel mode and stops
    // the stream, one command a frame. BAŞLA then repeats the step that was stopped.
    void stopInEachStep_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("enabledStageButton");
        const QStringList chain{"16 16 0F@1", "21 21 0A@2", "21 21 00@3", "AA 4D 00@4"};
        QTest::newRow("petrol, unloaded") << 1 << 1 << QStringList{} << "Command43";
        QTest::newRow("petrol, loaded") << 2 << 2 << QStringList{} << "Command44";
        QTest::newRow("gas, unloaded") << 144 << 103 << chain << "Command43";
        QTest::newRow("gas, loaded") << 145 << 105 << chain << "Command44";
    }
    void stopInEachStep() {
        QFETCH(int, stage);
        QFETCH(int, stopAt);
        QFETCH(QStringList, sent);
        QFETCH(QString, enabledStageButton);
        LinkRig rig;
        connectIdlingCar(rig);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(openPage(rig));
        ctx.cal.CalStage = stage;
        ctx.cal.UnloadedMap = 300;  // as after the unloaded petrol step
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == stopAt; }, "the step to stop"));
        FrameClock clock(rig);
        clock.zero();
        page.Command61->click();
        QVERIFY(waitFor(rig, [&] { return clock.decoded() >= 6 || clock.sent().size() >= 4; },
                        "frames after DURDUR"));
        if (!sent.isEmpty())
            QVERIFY(rig.settle());  // a petrol step's stream goes on
        QCOMPARE(firstOf(clock.sent(), 4), sent);
        QCOMPARE(ctx.cal.CalStage, stage);
        QVERIFY(page.Command60->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
        QVERIFY(rig.form->findChild<QPushButton *>(enabledStageButton)->isEnabled());
        QVERIFY(!page.ProgressBar1->isVisible());
        QVERIFY(!page.Label39->isVisible());

        // BAŞLA repeats that step from its first frame.
        rig.sim.clearLog();
        page.Command60->click();
        if (stage == 144 || stage == 145) {
            QVERIFY(waitFor(rig, [&] { return rig.received().size() >= 4; }, "the gas step again"));
            QCOMPARE(firstOf(rig.received(), 4), (QStringList{"AA 4D 02", "21 21 05", "21 21 05", "21 21 05"}));
        } else {
            QVERIFY(waitFor(rig, [&] { return page.ProgressBar1->value() > 0; }, "samples again"));
        }
        QCOMPARE(ctx.jobs.JobCode, stage);
    }

    // Two silent seconds during a pass of the unloaded gas step: the step hands over to
    // the stage restart; when frames return the ECU gets petrol, the channels restored
    // and channel mode left on three frames, and the gas step starts again.
    void watchdogRestartsTheGasStep() {
        LinkRig rig;
        connectIdlingCar(rig);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(openPage(rig));
        ctx.cal.CalStage = JobGasIdleUnloadedStart;
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample; }, "a gas pass"));

        FrameClock clock(rig);
        rig.ecu().silence(3600, rig.sim.nowMs());
        rig.sim.waitUntil([] { return false; }, testclock::wallMs(100));  // the frame under way
        clock.restart();
        clock.zero();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobStageRestart; }, "the watchdog's tick"));
        QCOMPARE(backColour(page.Frame23), QApplication::palette().color(QPalette::Button));
        QVERIFY(!page.Label39->isVisible());
        QCOMPARE(ctx.cal.CalStage, int(JobGasIdleUnloadedStart));
        QVERIFY(waitFor(rig, [&] { return clock.sent().size() >= 7; }, "the restart and the new start"));
        // One command a frame from the stream request on, counted from the request's frame: a
        // busy machine may still be handling frames from before the silence when the count starts.
        const QStringList sent = firstOf(clock.sent(), 7);
        const int request = sent[0].section('@', 1).toInt();
        QStringList expected;
        const QStringList commands{"AA 4D 02", "16 16 0F", "21 21 0A", "21 21 00", "AA 4D 02", "21 21 05", "21 21 05"};
        for (int i = 0; i < commands.size(); ++i)
            expected << commands[i] + '@' + QString::number(request + i);
        QCOMPARE(sent, expected);
        QCOMPARE(backColour(page.Frame23), colours::Yellow);
        QVERIFY(!page.Command60->isEnabled());
        QVERIFY(page.Command61->isEnabled());
    }
};

QTEST_MAIN(TestAutoCalibrationE2E)
#include "test_autocalibration_e2e.moc"
