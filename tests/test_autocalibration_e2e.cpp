#include "calibration/autocalibrationpage.h"
#include "calibration/calibrationstate.h"
#include "calibration/computations.h"
#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "calibration/gaswrites.h"
#include "calibration/steppanel.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/timer.h"
#include "settings/ecublocks.h"
#include "support/autorig.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/paints.h"
#include "support/temproot.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/colours.h"
#include "ui/messages.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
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

bool waitFor(LinkRig &rig, const std::function<bool()> &done, const char *what) {
    if (rig.sim.waitUntil(done, StageWaitMs))
        return true;
    qWarning("never came: %s", what);
    return false;
}

QStringList firstOf(const QStringList &sent, int n) { return sent.mid(0, n); }

// The page opened from the menu on a connected idling car.
bool openOnIdlingCar(LinkRig &rig) {
    setUpIdlingCar(rig.ecu());
    return rig.connect() && openPage(rig);
}

// BAŞLA on the open page with the unloaded gas step selected, until its measuring runs.
bool gasPassRunning(LinkRig &rig) {
    Context &ctx = rig.ctx();
    ctx.cal.CalStage = JobGasIdleUnloadedStart;
    rig.form->page<AutoCalibrationPage>().Command60->click();
    return waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample; }, "a gas pass");
}

// Counts the layout requests the watched widgets receive: each makes the widget's
// layout measure and place its controls again.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(std::initializer_list<QWidget *> watched) {
        for (QWidget *widget : watched)
            widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

// The page on the shown window, without an ECU: what a view puts on the screen.
struct ShownPage {
    TempRoot root;
    Form1 form;
    AutoCalibrationPage &page = form.page<AutoCalibrationPage>();
    ShownPage() {
        form.show();
        form.page<Frame11>().openFor(&page);
    }
};

// The adapter plugged in again and the ECU found: the first exchange after the probe
// takes it back to petrol and out of channel mode.
void foundAgainTakenBack(LinkRig &rig) {
    QVERIFY2(rig.sim.plugIn(), qPrintable(rig.sim.errorString()));
    rig.sim.clearLog();
    QVERIFY(rig.connect());
    QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"}));
    QVERIFY(!rig.ecu().channels.mode);
    QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
}

// The commands the tool writes, as the ECU would read them: each one seen as it leaves
// the port, before the ECU reads it, so that what it hears can be decided then.
class CommandWatch {
public:
    explicit CommandWatch(LinkRig &rig, std::function<void(const QString &)> seen) : rig_(rig) {
        rig.writeWatcher = [this, seen = std::move(seen)](int byte) {
            bytes_ << byte;
            if (bytes_.size() < 3)
                return;
            seen(QStringLiteral("%1 %2 %3")
                     .arg(bytes_[0], 2, 16, QLatin1Char('0'))
                     .arg(bytes_[1], 2, 16, QLatin1Char('0'))
                     .arg(bytes_[2], 2, 16, QLatin1Char('0'))
                     .toUpper());
            bytes_.clear();
        };
    }
    ~CommandWatch() { rig_.writeWatcher = {}; }

private:
    LinkRig &rig_;
    QList<int> bytes_;
};

bool onGas(const ecusim::Engine &ecu) { return (ecu.live.fuelState & 0x20) == 0; }

// The loads on: the petrol step with load asks for a MAP well above the unloaded one.
void loadsOn(ecusim::Engine &ecu) {
    ecu.live.mapMbar = 440;
    ecu.live.rpm = 800;
    ecu.model.petrolMs = 4.2;
}

}  // namespace

class TestAutoCalibrationE2E : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { platform::setMessageAnswerer({}); }

    // A petrol sample repaints the bar, not the page beneath it, and the same view
    // again repaints nothing.
    void aSampleRepaintsOnlyTheBar() {
        ShownPage shown;
        Form1 &form = shown.form;
        AutoCalibrationPage &page = shown.page;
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
        const QPoint statusLine = page.Label3->mapTo(&page, QPoint());
        page.view.barShown = false;
        page.paint();
        repaintPending();
        QVERIFY(!page.ProgressBar1->isVisible());
        QCOMPARE(page.Label3->mapTo(&page, QPoint()), statusLine);
    }

    // The frame that ends the petrol step and starts the gas step: the petrol panel done
    // with its mark, the gas panel running, the bar gone, the cylinder boxes shown, the
    // status line white on light blue. Each panel is painted once, with its mark and its
    // button, and nothing is laid out again: no control moves, and neither the page nor
    // the window is asked for a new layout.
    void aStepsEndPaintsEachPanelOnceAndLaysNothingOut() {
        ShownPage shown;
        Form1 &form = shown.form;
        AutoCalibrationPage &page = shown.page;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        page.view.panels[0] = PanelLook::Running;
        page.view.status(30, StatusLook::White);
        page.view.barShown = true;
        page.view.barValue = 100;
        page.paint();
        // The window's own layout settles over two rounds of events.
        repaintPending();
        repaintPending();
        QMap<QString, QPoint> places;
        for (QWidget *control : page.findChildren<QWidget *>())
            if (!control->objectName().isEmpty())
                places[control->objectName()] = control->mapTo(&form, QPoint());

        PaintCounter counter;
        LayoutRequests layoutRequests({&page, &form.page<Frame11>(), &form});
        page.view.panels[0] = PanelLook::Done;
        page.view.done[0] = true;
        page.view.panels[1] = PanelLook::Running;
        page.view.barShown = false;
        page.view.cylindersShown = true;
        page.view.setCylinders(CylinderLook::Petrol);
        page.view.status(33, StatusLook::LightBlue);
        page.paint();
        repaintPending();

        for (const char *panel : {"Frame19", "Frame23"})
            QCOMPARE(counter.times(QLatin1String(panel)), 1);
        for (const char *child : {"Label55", "Command43", "Label61"})
            QCOMPARE(counter.times(QLatin1String(child)), 1);
        QCOMPARE(counter.times(QStringLiteral("Frame20")), 0);
        QCOMPARE(layoutRequests.count, 0);
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            QCOMPARE(page.findChild<QWidget *>(it.key())->mapTo(&form, QPoint()), it.value());
        QVERIFY(page.Text22[3]->isVisible());
        QCOMPARE(page.Label55->text(), QStringLiteral("OK"));
    }

    // A step panel looks as the style draws a frame of its caption and colours, in each
    // of its looks, drawn ahead or not, and after a new caption.
    void panelsLookAsTheStyleDrawsThem() {
        StepPanel panel("Frame19", QStringLiteral("BENZİN Rölanti Yüksüz"), "Label55");
        QGroupBox plain(panel.title());
        for (QGroupBox *box : {static_cast<QGroupBox *>(&panel), &plain})
            box->resize(402, 95);
        const auto frameOnly = [](QGroupBox &box) {
            QImage image(box.size(), QImage::Format_RGB32);
            image.fill(Qt::black);
            box.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            return image;
        };
        panel.showLook(PanelLook::Idle, false);
        panel.prepareLooks();
        for (const QString &caption : {panel.title(), QStringLiteral("GAZ Rölanti Yüklü")}) {
            panel.setTitle(caption);
            plain.setTitle(caption);
            for (PanelLook look : {PanelLook::Running, PanelLook::Failing, PanelLook::Done, PanelLook::Idle}) {
                panel.showLook(look, look == PanelLook::Done);
                setBackColour(&plain, StepPanel::colour(look));
                QVERIFY2(frameOnly(panel) == frameOnly(plain),
                         qPrintable(QStringLiteral("%1 in %2").arg(caption, backColour(&plain).name())));
            }
        }
    }

    // The opening reads the ECU, warns when the block just read says no lambda sensor
    // is connected, puts the ECU in channel mode and asks for the short stream. The
    // controller values panel shows no pair boxes, and its Check10 the semi group mode
    // the vehicle page left.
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
        setUpIdlingCar(rig.ecu());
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
        setUpIdlingCar(rig.ecu());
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
        // The reference point with the decimals of the times beside it.
        QCOMPARE(parameters.Text20[2]->text(), platform::numberText(platform::roundHalfEven(ctx.blocks.RefPetrolTime, 2)));
        QCOMPARE(parameters.Text19[3]->text(), platform::numberText(platform::roundHalfEven(ctx.blocks.RefGasTime, 2)));

        rig.ecu().live.mapMbar = 440;
        rig.ecu().live.rpm = 800;
        rig.ecu().model.petrolMs = 4.2;
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return page.Label29->text() == "OK"; }, "the loaded gas step's end"));
        QCOMPARE(page.Label56->text(), QStringLiteral("OK"));
        QCOMPARE(page.Label3->text(), QStringLiteral("T39"));
        // BAŞLA runs the loaded pair again; ÇIKIŞ leaves.
        QVERIFY(page.Command60->isEnabled());
        QVERIFY(rig.form->page<Frame11>().Command29->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
        QVERIFY(!page.Command43->isEnabled() && !page.Command44->isEnabled());
        QCOMPARE(ctx.cal.CalStage, 2);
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

        // BAŞLA runs the loaded pair afresh: its panels lose their marks, the unloaded
        // pair keeps its own.
        page.Command60->click();
        QCOMPARE(page.Label56->text(), QStringLiteral(" "));
        QCOMPARE(page.Label29->text(), QStringLiteral(" "));
        QCOMPARE(backColour(page.Frame24), QApplication::palette().color(QPalette::Button));
        QCOMPARE(page.Label55->text(), QStringLiteral("OK"));
        QCOMPARE(page.Label61->text(), QStringLiteral("OK"));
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
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(openOnIdlingCar(rig));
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

    // Too little gas pressure at the gas step's start: the step ends with its message in
    // light red, the ECU goes back to petrol and leaves channel mode, the stream stops
    // once, and the step's panel and cylinders are cleared as DURDUR clears them. DURDUR
    // then frees BAŞLA. While the step ran, its status stood white on light blue.
    void lowGasPressureEndsTheGasStep() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(openOnIdlingCar(rig));
        rig.ecu().live.p1Mbar = 1100;  // DeltaP 760 mbar
        // A busy machine leaves frames sent before the drop in the line: the step starts
        // once the tool has seen the low pressure, as a car's would be before BAŞLA.
        QVERIFY(waitFor(rig, [&] { return !deltakontrol(ctx.live.GasPressure, ctx.live.MapValue); },
                        "a frame with the low pressure"));
        ctx.cal.CalStage = JobGasIdleUnloadedStart;
        rig.sim.clearLog();
        page.Command60->click();
        QCOMPARE(page.Label3->text(), QStringLiteral("T30"));
        QVERIFY(page.Label3->autoFillBackground());
        QCOMPARE(backColour(page.Label3), colours::LightBlue);
        QCOMPARE(textColour(page.Label3), colours::White);
        QCOMPARE(backColour(page.Frame23), colours::Yellow);
        QVERIFY(page.Label39->isVisible());

        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobCalStreamStop; }, "the stream's stop"));
        QVERIFY(rig.settle());
        // The start's gas writes go out on their own timer and may still be under way
        // when the stop comes, between its commands: the stop's commands are looked at
        // without them.
        QStringList received = rig.received();
        received.removeIf([](const QString &m) { return m.contains(QRegularExpression("^.. (2C|63) ..$")); });
        QCOMPARE(received.mid(received.size() - 4),
                 (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}));
        QCOMPARE(received.filter("AA 4D 00").size(), 1);
        QCOMPARE(received.filter("21 21 02").size(), 0);
        QCOMPARE(page.Label3->text(), QStringLiteral("T57"));
        QCOMPARE(textColour(page.Label3), colours::readableOn(colours::LightRed, colours::PageBlue));
        QVERIFY(!page.Label3->autoFillBackground());
        QCOMPARE(backColour(page.Frame23), QApplication::palette().color(QPalette::Button));
        QCOMPARE(page.Label61->text(), QStringLiteral(" "));
        QVERIFY(!page.Label39->isVisible());
        for (int i = 0; i < 4; ++i)
            QVERIFY(!page.Text22[i]->isVisible());
        QCOMPARE(ctx.cal.StepFrameCount + ctx.cal.GasStepFlag, 0);
        QVERIFY(!page.Command60->isEnabled());
        QVERIFY(page.Command61->isEnabled());

        page.Command61->click();
        QVERIFY(page.Command60->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
    }

    // The controller values panel opened on petrol, left open through BAŞLA and closed
    // with OK during the gas step: its boxes are hidden here and switched no pair, so
    // the ECU gets no pair restore, and the step's cylinders stay on gas through its
    // pass and into its next round. A box left ticked by the page before (whose exit
    // restored every channel) is forgotten when the page opens.
    void closingTheControllerPanelLeavesTheGasStep() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        Frame25 &values = *panel.frame25;
        values.Check9[0]->setChecked(true);
        ctx.cal.BankSwitchActive = 1;
        QVERIFY(openOnIdlingCar(rig));
        QVERIFY(waitFor(rig, [&] { return panel.Command63->text() == "T20"; }, "the petrol look"));
        panel.Command41->click();
        QVERIFY(values.isVisible());
        QVERIFY(gasPassRunning(rig));
        rig.sim.clearLog();
        values.Command40->click();
        QVERIFY(values.isHidden());
        QVERIFY(waitFor(rig, [&] { return rig.received().contains("21 21 03"); }, "the next round's cylinders"));
        QCOMPARE(rig.received().filter(QRegularExpression("^21 21 1[45]$")), QStringList{});
        QCOMPARE(ctx.cal.GasStepFlag, 1);
    }

    // The adapter pulled during a gas step, then ÇIKIŞ: the page closes, and the fitter
    // is told that the ECU could not be told to go back to petrol; the search that finds
    // it again takes it back first. With the link in order the exit says nothing.
    void exitWithTheLinkLost_data() {
        QTest::addColumn<bool>("pulled");
        QTest::newRow("adapter pulled") << true;
        QTest::newRow("link in order") << false;
    }
    void exitWithTheLinkLost() {
        QFETCH(bool, pulled);
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(openOnIdlingCar(rig));
        QVERIFY(gasPassRunning(rig));
        if (pulled) {
            rig.sim.unplug();
            QVERIFY(waitFor(rig, [&] { return ctx.link.EcuConnected == 0; }, "the port gone"));
        } else {
            // A busy machine may have let the watchdog tick: the next frame paints it green.
            QVERIFY(waitFor(rig, [&] { return textColour(rig.form->Text1[0]) == colours::Green; },
                            "the status box green"));
        }
        Messages messages;
        rig.form->page<Frame11>().Command29->click();
        QVERIFY(!page.isVisible());
        QCOMPARE(messages.texts, pulled ? QStringList{ui::text(ui::Msg::PetrolNotTold, 0)} : QStringList{});
        if (!pulled)
            return;
        foundAgainTakenBack(rig);
    }

    // The adapter pulled during a pass of the gas step, cylinders 1 and 4 on gas, then
    // DURDUR: the step stops and is selected again, but nothing of the stop reached the
    // ECU: the fitter is told that it could not be told to return to petrol, the return
    // is owed, and the cylinder boxes and the fuel indicator still show the car as it
    // may run. BAŞLA, and the unloaded pair's button, then start nothing, try nothing on
    // the port and say why. Once the page is left, the search that finds the ECU again
    // takes it back to petrol and out of channel mode first.
    void stopAndStartWithTheLinkLost() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QPushButton *fuel = rig.form->page<Frame11>().Command63;
        rig.ecu().setVersionCode(2);
        QVERIFY(openOnIdlingCar(rig));
        QVERIFY(gasPassRunning(rig));
        QVERIFY(rig.ecu().channels.gas[0] && rig.ecu().channels.gas[3]);
        rig.sim.unplug();
        QVERIFY(waitFor(rig, [&] { return ctx.link.EcuConnected == 0; }, "the port gone"));
        QList<QColor> cylinders;
        for (int i = 0; i < 4; ++i)
            cylinders << backColour(page.Text22[i]);
        QCOMPARE(cylinders[0], colours::LightGreen);
        QCOMPARE(cylinders[3], colours::LightGreen);
        const QString fuelLook = fuel->text();

        Messages messages;
        QTest::mouseClick(page.Command61, Qt::LeftButton);
        QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::PetrolNotTold, 0)});
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QCOMPARE(ctx.jobs.JobCode, int(JobNone));
        QCOMPARE(ctx.cal.CalStage, int(JobGasIdleUnloadedStart));
        QVERIFY(page.Command60->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
        QCOMPARE(backColour(page.Frame23), QApplication::palette().color(QPalette::Button));
        QCOMPARE(page.Label3->text(), QStringLiteral("T14"));
        QVERIFY(page.Label39->isVisible());
        for (int i = 0; i < 4; ++i) {
            QVERIFY(page.Text22[i]->isVisible());
            QCOMPARE(backColour(page.Text22[i]), cylinders[i]);
        }
        QCOMPARE(fuel->text(), fuelLook);

        // BAŞLA, and the unloaded pair's button, start nothing, try nothing on the port
        // and say why.
        for (QPushButton *start : {page.Command60, page.Command43}) {
            messages.texts.clear();
            rig.writes.clear();
            QVERIFY(start->isEnabled());
            QTest::mouseClick(start, Qt::LeftButton);
            QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::LinkLostOnPage, 0)});
            QCOMPARE(rig.writes, QList<QByteArray>{});
            QVERIFY(!form2(ctx).isVisible());
            QCOMPARE(ctx.jobs.JobCode, int(JobNone));
            QVERIFY(page.Command60->isEnabled());
            QVERIFY(!page.Command61->isEnabled());
            QVERIFY(page.Command43->isEnabled());
            QCOMPARE(page.Label3->text(), QStringLiteral("T14"));
            QCOMPARE(backColour(page.Frame23), QApplication::palette().color(QPalette::Button));
        }

        // ÇIKIŞ owes what DURDUR owed already: the fitter was told then.
        messages.texts.clear();
        rig.form->page<Frame11>().Command29->click();
        QVERIFY(!page.isVisible());
        QCOMPARE(messages.texts, QStringList{});
        foundAgainTakenBack(rig);
    }

    // The fuel button is the page's fuel indicator: disabled, and still readable on
    // either fuel's colour.
    void theDisabledFuelButtonReads() {
        LinkRig rig;
        QVERIFY(openOnIdlingCar(rig));
        QPushButton *fuel = rig.form->page<Frame11>().Command63;
        QVERIFY(!fuel->isEnabled());
        const auto reads = [&] {
            const QColor text = fuel->palette().color(QPalette::Disabled, QPalette::ButtonText);
            const QColor back = fuel->palette().color(QPalette::Disabled, QPalette::Button);
            return colours::contrast(text, back) >= colours::ReadableText;
        };
        QVERIFY(reads());
        QVERIFY(waitFor(rig, [&] { return fuel->text() == "T20"; }, "the petrol look"));
        QVERIFY(reads());
        rig.ecu().live.fuelState = 0;
        QVERIFY(waitFor(rig, [&] { return fuel->text() == "T19"; }, "the gas look"));
        QVERIFY(reads());
    }

    // A line that delivers in bursts hands the tool several frames at once, and the
    // frames of the gas step's start are handled back to back: the start still sends the
    // gas multiplier on its frames 5 to 7 and the offset on 9 to 11, three times each.
    void gasStepStartWithFramesInBursts() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(openOnIdlingCar(rig));
        ctx.cal.CalStage = JobGasIdleUnloadedStart;
        ctx.cal.CorrectionInterval = 1000;  // no correction's write after the start
        rig.sim.setBurstMs(150);
        rig.sim.clearLog();
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample; },
                        "the measuring after the start"));
        QVERIFY(waitFor(rig, [&] { return !ctx.timers[Timer16GasOffsetWrite].enabled() &&
                                          !ctx.timers[Timer17GasMultiplierWrite].enabled(); },
                        "the last deferred write"));
        const QStringList received = rig.received();
        QCOMPARE(received.filter(QRegularExpression("^.. 2C ..$")), QStringList(3, "00 2C 40"));
        QCOMPARE(received.filter(QRegularExpression("^.. 63 ..$")), QStringList(3, "00 63 00"));
        QCOMPARE(received.filter("21 21 05"), QStringList(3, "21 21 05"));
        QCOMPARE(received.filter("21 21 02"), QStringList(3, "21 21 02"));
    }

    // Two silent seconds during a pass of the unloaded gas step: the step hands over to
    // the stage restart; when frames return the ECU gets petrol, the channels restored
    // and channel mode left on three frames. The silence may have let another ECU onto
    // the line: before the step begins again by writing the page's gas pair, the page
    // looks, once, which ECU answers (its stream stopped, both blocks read). The same ECU
    // answers, so the step begins again as BAŞLA begins it, its stream asked for again
    // and channel mode entered on its first frames, and the fitter is told nothing.
    void watchdogsRestartLooksThenBeginsTheStepAgain() {
        LinkRig rig;
        Messages messages;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(openOnIdlingCar(rig));
        QVERIFY(gasPassRunning(rig));
        const int multiplierWrites = rig.ecu().gasWrites.multiplierCount;

        FrameClock clock(rig);
        rig.ecu().silence(3600, rig.sim.nowMs());
        rig.sim.waitUntil([] { return false; }, testclock::wallMs(100));  // the frame under way
        clock.restart();
        clock.zero();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobStageRestart; }, "the watchdog's tick"));
        QCOMPARE(backColour(page.Frame23), QApplication::palette().color(QPalette::Button));
        QVERIFY(!page.Label39->isVisible());
        QCOMPARE(ctx.cal.CalStage, int(JobGasIdleUnloadedStart));
        // What the watchdog sends, from its stream request on: a busy machine may still be
        // handling frames from before the silence when the count starts, and the step's own
        // commands of those frames come first; a watchdog that ticks again before the
        // silence ends repeats the request before any frame, and the last of those counts.
        const auto fromRequest = [&] {
            const QStringList all = clock.sent();
            auto request = std::find_if(all.begin(), all.end(),
                                        [](const QString &s) { return s.startsWith(QStringLiteral("AA 4D 02@")); });
            while (request != all.end() && std::next(request) != all.end() && *std::next(request) == *request)
                ++request;
            return QStringList(request, all.end());
        };
        QVERIFY(waitFor(rig, [&] { return fromRequest().size() >= 5; }, "the restart and the look"));
        // One command a frame, counted from the request's frame; then the look's stop.
        const QStringList sent = firstOf(fromRequest(), 5);
        const int request = sent[0].section('@', 1).toInt();
        QStringList expected;
        const QStringList commands{"AA 4D 02", "16 16 0F", "21 21 0A", "21 21 00"};
        for (int i = 0; i < commands.size(); ++i)
            expected << commands[i] + '@' + QString::number(request + i);
        QCOMPARE(sent.mid(0, 4), expected);
        QCOMPARE(sent[4].section('@', 0, 0), QStringLiteral("AA 4D 00"));

        // The look, then the step begun again on the ECU's frames.
        QVERIFY(waitFor(rig, [&] { return rig.ecu().gasWrites.multiplierCount > multiplierWrites; },
                        "the step's gas pair written again"));
        const QStringList again = fromRequest().replaceInStrings(QRegularExpression("@\\d+"), QString());
        QCOMPARE(again.mid(4, 8), (QStringList{"AA 4D 00", "AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02", "21 21 05",
                                               "AA 4D 02", "21 21 05"}));
        QCOMPARE(again.count(QStringLiteral("AA 58 02")), 2);
        QCOMPARE(backColour(page.Frame23), colours::Yellow);
        QVERIFY(!page.Command60->isEnabled());
        QVERIFY(page.Command61->isEnabled());
        QVERIFY(page.isVisible());
        QCOMPARE(ctx.link.EcuMayHaveChanged, 0);
        QCOMPARE(messages.texts, QStringList{});
    }

    // DURDUR while the watchdog's restart of a gas step runs, during the ECU's silence or
    // once frames are back and the restart has begun: the calibration exit takes over
    // where the restart stands. The ECU gets each of petrol, the channels restored and
    // channel mode left once, then the stream's stop, and nothing more: no cylinder goes
    // on gas again, the step does not start again, and nothing is measured or stored.
    void stopDuringTheWatchdogsRestart_data() {
        QTest::addColumn<bool>("restartBegun");
        QTest::newRow("during the silence") << false;
        QTest::newRow("once the restart has sent petrol") << true;
    }
    void stopDuringTheWatchdogsRestart() {
        QFETCH(bool, restartBegun);
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        rig.ecu().setVersionCode(2);
        QVERIFY(openOnIdlingCar(rig));
        QVERIFY(gasPassRunning(rig));
        const float referenceOffset = ctx.blocks.RefOffset;
        const int multiplierWrites = rig.ecu().gasWrites.multiplierCount;

        // The restart's petrol command holds the ECU quiet again, so that DURDUR comes
        // while the restart stands half done.
        QList<int> bytes;
        rig.writeWatcher = [&](int byte) {
            bytes << byte;
            const bool petrol = bytes.size() >= 3 && bytes.mid(bytes.size() - 3) == QList<int>{0x16, 0x16, 0x0F};
            if (restartBegun && petrol && ctx.jobs.JobCode == JobStageRestartRestore)
                rig.ecu().silence(1500, rig.sim.nowMs());
        };
        rig.ecu().silence(6000, rig.sim.nowMs());
        rig.sim.waitUntil([] { return false; }, testclock::wallMs(100));  // the frame under way
        rig.sim.clearLog();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobStageRestart; }, "the watchdog's tick"));
        if (restartBegun)
            QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobStageRestartRestore || ctx.jobs.JobCode == JobStageRestartLeave; },
                            "the restart begun"));
        page.Command61->click();
        QVERIFY(page.Command60->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
        QCOMPARE(ctx.cal.CalStage, int(JobGasIdleUnloadedStart));

        QVERIFY(waitFor(rig, [&] { return rig.received().contains(QStringLiteral("AA 4D 00")); }, "the stream's stop"));
        QVERIFY(rig.settle());
        QTest::qWait(testclock::wallMs(1000));  // what would follow a stop that did not hold
        QStringList sent = rig.received();
        sent.removeAll(QStringLiteral("AA 4D 02"));  // the watchdog's requests during the silence
        QVERIFY2(sent == (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}), qPrintable(sent.join(QStringLiteral(", "))));
        QVERIFY(!rig.ecu().channels.mode);
        QCOMPARE(rig.ecu().live.fuelState & 0x20, 0x20);
        QCOMPARE(rig.ecu().gasWrites.multiplierCount, multiplierWrites);
        QCOMPARE(ctx.blocks.RefOffset, referenceOffset);
        QCOMPARE(ctx.cal.CalibrationChanged, 0);
        QCOMPARE(page.Label61->text().trimmed(), QString());
        QCOMPARE(backColour(page.Frame23), QApplication::palette().color(QPalette::Button));
        QVERIFY(page.Command60->isEnabled());
    }

    // The gas pass running, the ECU cut from the line with the port open, DURDUR, then
    // BAŞLA while it still cannot be heard: the stop's chain goes out without frames and
    // gives the stream up, and the watchdog's silence has said that another ECU may
    // answer. BAŞLA first looks at the ECU's blocks: the look fails, the fitter is told
    // that no answer comes, nothing more is sent, nothing starts and BAŞLA stays free.
    // Once the ECU answers, BAŞLA looks again, finds the same ECU and opens what the stage needs (channel mode,
    // the short stream asked for with its mode, the watchdog). With every frame garbled
    // instead, the watchdog takes it as the silence it is: the look finds the same ECU at once
    // (its blocks are whole) and the stage opens. Either
    // way the step runs on the ECU's frames: the status box green, the gas panel yellow,
    // cylinders 1 and 4 on gas again; DURDUR then takes the ECU back to petrol and out
    // of channel mode and stops its stream. Told: the first DURDUR, whose chain no frame
    // showed heard, once, and the look's failure.
    void startAfterAStopIntoASilence_data() {
        QTest::addColumn<bool>("garbled");
        QTest::newRow("cut from the line") << false;
        QTest::newRow("every frame garbled") << true;
    }
    void startAfterAStopIntoASilence() {
        QFETCH(bool, garbled);
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        rig.ecu().setVersionCode(2);
        QVERIFY(openOnIdlingCar(rig));
        QVERIFY(gasPassRunning(rig));
        Messages messages;
        if (garbled) {
            QVERIFY2(rig.garbleFrames(), "a garbled frame");
            QTest::qWait(testclock::wallMs(150));
        } else {
            rig.ecu().cut(3'600'000, rig.sim.nowMs());  // until it is let answer again
            QVERIFY(waitFor(rig, [&] { return ctx.link.EcuMayHaveChanged == 1; }, "the watchdog's silence"));
        }
        rig.sim.clearLog();
        QTest::mouseClick(page.Command61, Qt::LeftButton);
        QVERIFY(page.Command60->isEnabled());
        const QStringList stopTold{ui::text(ui::Msg::PetrolNotTold, 0)};
        QCOMPARE(messages.texts, stopTold);
        rig.writes.clear();
        QTest::mouseClick(page.Command60, Qt::LeftButton);
        const QStringList chain{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"};
        const QStringList wayBack{"16 16 0F", "21 21 0A", "21 21 00"};

        if (garbled) {
            // The chain without frames reached the ECU, which garbles but hears: back to
            // petrol, out of channel mode, its stream stopped. No frame showed it: it is
            // owed, and paid before anything else. A garbled line is a silence to the
            // watchdog, so BAŞLA looks first (its blocks are whole), finds the same ECU,
            // then opens the stage.
            const QStringList sent = rig.receivedOnce();
            const QStringList opening{"AA 58 02", "AA 42 02", "21 21 05", "AA 4D 02"};
            const qsizetype look = sent.indexOf(QStringLiteral("AA 58 02"));
            QVERIFY2(look > 0 && sent.mid(look, 4) == opening, qPrintable(sent.join(", ")));
            QCOMPARE(sent.mid(sent.indexOf(QStringLiteral("16 16 0F")), 7), chain + wayBack);
            rig.ecu().faults.badMarkers = 0;
        } else {
            // Told: the read's notice and the status box; nothing started, BAŞLA free.
            QCOMPARE(ctx.flags.TransferFailed, 1);
            QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
            QVERIFY(form2(ctx).Command4->isVisible());
            QCOMPARE(rig.form->statusTone(), StatusTone::Failed);
            QCOMPARE(rig.form->Text1[0]->text(), QStringLiteral("T43"));
            QCOMPARE(messages.texts, stopTold);
            QCOMPARE(ctx.link.EcuMayHaveChanged, 1);
            QVERIFY(ctx.link.RequestMode != ModeCalibrationStream);
            QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
            QCOMPARE(ctx.jobs.JobCode, int(JobNone));
            // DURDUR's click sent the stop's chain without frames; BAŞLA sent nothing but
            // the way back it owes, which no frame showed, and the look's block reads;
            // nothing more goes out while the notice stands.
            QTest::qWait(testclock::wallMs(1000));
            QStringList written;
            for (const QByteArray &write : rig.writes)
                written << QString::fromLatin1(write.toHex(' ').toUpper());
            const qsizetype reads = written.indexOf(QStringLiteral("AA 58 02"));
            QVERIFY2(reads == 3 && written.mid(0, 3) == wayBack, qPrintable(written.join(", ")));
            for (const QString &request : written.mid(reads))
                QVERIFY2(request == QLatin1String("AA 58 02") || request == QLatin1String("AA 42 02"),
                         qPrintable(written.join(", ")));
            QVERIFY2(!written.contains(QStringLiteral("21 21 05")), qPrintable(written.join(", ")));
            form2(ctx).Command4->click();
            QVERIFY(rig.form->isEnabled());
            QVERIFY(page.Command60->isEnabled());

            // The ECU answers (streaming still, for it heard no stop, nor the way back
            // paid into the cut, cylinders 1 and 4 on gas): BAŞLA looks again, pays the
            // way back again, finds the same ECU and starts the stage.
            rig.ecu().cut(0, rig.sim.nowMs());
            const int frames = rig.ecu().framesSent();
            QVERIFY(waitFor(rig, [&] { return rig.ecu().framesSent() > frames + 2; }, "the stream that ran on"));
            QVERIFY(rig.ecu().channels.gas[0] && rig.ecu().channels.gas[3]);
            rig.sim.clearLog();
            QTest::mouseClick(page.Command60, Qt::LeftButton);
            QCOMPARE(ctx.link.EcuMayHaveChanged, 0);
            // Each block read twice (counted once), then the stage's opening.
            // The first read's answer shows the line good again but not the way back paid
            // into the cut: it goes again before the second read.
            const QStringList paidThenOpened = QStringList{"AA 58 02"} + wayBack +
                                               QStringList{"AA 58 02", "AA 42 02", "21 21 05", "AA 4D 02"};
            QCOMPARE(rig.receivedOnce().mid(0, 8), paidThenOpened);
        }
        QVERIFY(!page.Command60->isEnabled());
        QVERIFY(page.Command61->isEnabled());
        // The frames are read again, and a silence that goes on is told by the watchdog.
        QCOMPARE(ctx.link.RequestMode, ModeCalibrationStream);
        QVERIFY(ctx.timers[Timer21Watchdog].enabled());

        // The gas step runs on the ECU's frames.
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample; },
                        "the gas step on the ECU's frames"));
        QVERIFY(waitFor(rig, [&] { return rig.ecu().channels.gas[0] && rig.ecu().channels.gas[3]; },
                        "cylinders 1 and 4 on gas"));
        QVERIFY(rig.ecu().channels.mode);
        QVERIFY(waitFor(rig, [&] { return textColour(rig.form->Text1[0]) == colours::Green; },
                        "the status box green"));
        QCOMPARE(backColour(page.Frame23), colours::Yellow);
        QVERIFY(page.Label39->isVisible());
        QVERIFY(page.Command61->isEnabled());

        // DURDUR over a good line brings the ECU to rest.
        rig.sim.clearLog();
        QTest::mouseClick(page.Command61, Qt::LeftButton);
        QVERIFY(waitFor(rig, [&] { return rig.received().contains(QStringLiteral("AA 4D 00")); }, "the stream's stop"));
        QVERIFY(rig.settle());
        QCOMPARE(rig.received().mid(0, 4), chain);
        QVERIFY(!rig.ecu().channels.mode);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        QCOMPARE(rig.ecu().live.fuelState & 0x20, 0x20);
        QVERIFY(!rig.ecu().busy());
        QVERIFY(page.Command60->isEnabled());
        QCOMPARE(messages.texts, stopTold);
    }

    // The unloaded pair to the end of its gas step, whose last round takes the cylinders
    // back to petrol three times (16 16 0F below program code 2, 21 21 0A from 2), then
    // BAŞLA with the loads on for the loaded petrol step. The step's return is judged as
    // an exit is: on a good line (an adapter that echoes or hands frames on in bursts is
    // one) the ECU gets the page's own bytes and nothing more, and nothing is told. Below
    // code 2 the frames show the fuel: a return the ECU did not hear (the adapter's send
    // side failing while the frames still come) goes out once more as the way back, and
    // the step ends at rest when that is heard; when it is not, the fitter is told once
    // and the return owed, and the loaded stage starts only from a car shown on petrol,
    // taken back first once the ECU hears, and not at all before. Either way the loaded
    // step then samples on petrol.
    void aGasStepsReturnIsJudged_data() {
        QTest::addColumn<int>("version");
        // The returns lost one way: 0 none, 1 the step's, 2 until lifted before BAŞLA, 3 after
        // a first BAŞLA.
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<int>("burstMs");
        QTest::newRow("code 1, good line") << 1 << 0 << false << 0;
        QTest::newRow("code 2, good line") << 2 << 0 << false << 0;
        QTest::newRow("code 1, an adapter that echoes") << 1 << 0 << true << 0;
        QTest::newRow("code 1, frames in bursts") << 1 << 0 << false << 40;
        QTest::newRow("code 1, the step's returns lost") << 1 << 1 << false << 0;
        QTest::newRow("code 1, one way until BAŞLA") << 1 << 2 << false << 0;
        QTest::newRow("code 1, one way through a first BAŞLA") << 1 << 3 << false << 0;
    }
    void aGasStepsReturnIsJudged() {
        QFETCH(int, version);
        QFETCH(int, lost);
        QFETCH(bool, echo);
        QFETCH(int, burstMs);
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        rig.ecu().setVersionCode(version);
        rig.sim.setEcho(echo);
        rig.sim.setBurstMs(burstMs);
        QVERIFY(openOnIdlingCar(rig));
        const QString giveBack = version < 2 ? "16 16 0F" : "21 21 0A";
        int returns = 0;
        CommandWatch watch(rig, [&](const QString &command) {
            if (command != giveBack || (returns == 0 && ctx.cal.GasRoundCount < 3))
                return;
            ++returns;
            if (lost > 0 && returns == 1)
                rig.ecu().deafen(3'600'000, rig.sim.nowMs());  // until lifted
            if (lost == 1 && returns == 4)
                rig.ecu().deafen(0, rig.sim.nowMs());  // the step's three lost, what follows heard
        });
        Messages messages;
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedStart; }, "the gas step"));
        rig.sim.clearLog();
        QVERIFY(waitFor(rig, [&] { return page.Label61->text() == "OK"; }, "the unloaded gas step's end"));
        QTest::qWait(testclock::wallMs(1500));  // what the end still sends
        QCOMPARE(ctx.cal.CalStage, 2);
        QVERIFY(page.Command60->isEnabled());
        // What the ECU heard after the last pass put every cylinder on gas, without the
        // reference pair the step found, which goes to the ECU as well.
        const QStringList untilEnd = rig.received();
        QStringList afterLastPass = untilEnd.mid(untilEnd.lastIndexOf(version < 2 ? "16 16 01" : "21 21 01") + 1);
        afterLastPass.removeIf([](const QString &m) { return m.contains(QRegularExpression("^.. (2C|63) ..$")); });
        const QStringList wayBack{"16 16 0F", "21 21 0A", "21 21 00"};
        switch (lost) {
        case 0:
            QCOMPARE(afterLastPass, QStringList(3, giveBack));
            QCOMPARE(messages.texts, QStringList{});
            QVERIFY(!onGas(rig.ecu()));
            QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
            break;
        case 1:
            // Heard once more, the way back: nothing owed, nothing told.
            QCOMPARE(afterLastPass, wayBack);
            QCOMPARE(messages.texts, QStringList{});
            QVERIFY(!ctx.link.Car.PetrolReturnDue);
            QVERIFY(!onGas(rig.ecu()));
            QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
            break;
        default:
            // Nothing heard: told once, owed, the car still on gas.
            QCOMPARE(afterLastPass, QStringList{});
            QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::PetrolNotTold, 0)});
            QVERIFY(onGas(rig.ecu()));
            break;
        }

        loadsOn(rig.ecu());
        if (lost == 3) {
            // BAŞLA while the ECU still hears nothing: the loaded stage does not start on
            // a car not shown on petrol; its prompt in light red, BAŞLA free, no second
            // word for the return owed already.
            page.Command60->click();
            QCOMPARE(ctx.jobs.JobCode, int(JobNone));
            QCOMPARE(page.Label3->text(), QStringLiteral("T17"));
            QCOMPARE(textColour(page.Label3), colours::readableOn(colours::LightRed, colours::PageBlue));
            QVERIFY(page.Command60->isEnabled());
            QVERIFY(!page.Command61->isEnabled());
            QVERIFY(!page.ProgressBar1->isVisible());
            QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::PetrolNotTold, 0)});
            QVERIFY(onGas(rig.ecu()));
        }

        // The loaded stage, on a car shown on petrol; the ECU hears again.
        rig.sim.clearLog();
        rig.ecu().deafen(0, rig.sim.nowMs());
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return page.ProgressBar1->value() > 0; }, "the loaded petrol step's samples"));
        QVERIFY(!onGas(rig.ecu()));
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        QVERIFY(waitFor(rig, [&] { return page.ProgressBar1->value() > 10; }, "more samples"));
        const QStringList atStart = rig.received();
        if (lost >= 2) {
            // The way back before anything else, whether the debt or the stage sent it.
            QCOMPARE(atStart.mid(0, 3), wayBack);
            QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::PetrolNotTold, 0)});
            // Paid; its channel mode's end no short frame can show, so it stays owed
            // until a stop or an answer shows it, and goes out again by nothing else.
            QVERIFY(!returnToPay(ctx.link.Car));
        } else {
            QCOMPARE(atStart, QStringList{"AA 4D 02"});
            QCOMPARE(messages.texts, QStringList{});
        }
        QCOMPARE(backColour(page.Frame20), colours::Yellow);
    }

    // The gas pass running with cylinders 1 and 4 on gas, the ECU cut from the line
    // with the port open: DURDUR, then the unloaded pair's button while the ECU still
    // cannot hear, which sends the stop's chain without frames and whose look fails
    // (the read's notice alone); the line back, the ECU never having heard the chain,
    // the pair's button again, then BAŞLA. The petrol step starts from a car shown on
    // petrol: the way back goes first, and the step measures with every cylinder on
    // petrol. The pair written is what the same car gives calibrated cleanly, its true
    // offset at the multiplier in force, both panels "OK", and no word but the notice
    // and DURDUR's, once, that the ECU could not be shown to go back.
    void aPairStartedAfterAStopIntoACutIsMeasuredOnPetrol() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        rig.ecu().setVersionCode(2);
        setUpIdlingCar(rig.ecu());
        rig.ecu().model.trueMultiplier = 1.0;  // the multiplier in force: the offset alone is found
        rig.ecu().model.trueOffsetMs = 1.07;
        QVERIFY(rig.connect() && openPage(rig));
        Messages messages;
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample; }, "the gas pass"));
        QVERIFY(rig.ecu().channels.gas[0] && rig.ecu().channels.gas[3]);

        rig.ecu().cut(3'600'000, rig.sim.nowMs());  // until it is let answer again
        QVERIFY(waitFor(rig, [&] { return ctx.link.EcuMayHaveChanged == 1; }, "the watchdog's silence"));
        QTest::mouseClick(page.Command61, Qt::LeftButton);
        QTest::mouseClick(page.Command43, Qt::LeftButton);
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        form2(ctx).Command4->click();
        QVERIFY(rig.ecu().channels.gas[0] && rig.ecu().channels.gas[3]);

        rig.ecu().cut(0, rig.sim.nowMs());
        const int frames = rig.ecu().framesSent();
        QVERIFY(waitFor(rig, [&] { return rig.ecu().framesSent() > frames + 2; }, "the stream that ran on"));
        rig.sim.clearLog();
        QTest::mouseClick(page.Command43, Qt::LeftButton);
        QCOMPARE(ctx.link.EcuMayHaveChanged, 0);
        // The stop's chain went out without frames: owed, and paid before the look's
        // second read, once the first one's answer showed the line good again.
        const QStringList looked = rig.receivedOnce();
        const qsizetype paid = looked.indexOf(QStringLiteral("16 16 0F"));
        QVERIFY2(paid >= 0 && looked.mid(paid, 3) == (QStringList{"16 16 0F", "21 21 0A", "21 21 00"}) &&
                     paid < looked.lastIndexOf(QStringLiteral("AA 42 02")),
                 qPrintable(looked.join(", ")));
        QVERIFY(waitFor(rig, [&] { return ctx.link.RequestMode == ModeCalibrationStream && page.Command60->isEnabled(); },
                        "the pair selected"));
        rig.sim.clearLog();
        QTest::mouseClick(page.Command60, Qt::LeftButton);
        QVERIFY(waitFor(rig, [&] { return page.ProgressBar1->value() > 0; }, "the petrol step's samples"));
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        QVERIFY(!onGas(rig.ecu()));

        QVERIFY(waitFor(rig, [&] { return page.Label61->text() == "OK"; }, "the unloaded gas step's end"));
        QCOMPARE(page.Label55->text(), QStringLiteral("OK"));
        const double offset = ctx.blocks.RefOffset;
        QVERIFY2(std::fabs(offset - 1.07) < 0.05, qPrintable(QString::number(offset)));
        QVERIFY(waitFor(rig, [&] { return rig.ecu().gasWrites.offsetWord == *gasOffsetWord(offset); },
                        "the offset in the ECU"));
        QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::PetrolNotTold, 0)});
    }

    // The unloaded pair from its petrol step, its gas pass running with cylinders 1 and 4
    // on gas; two silent seconds hand the step to the watchdog's restart, which hides the
    // cylinder boxes, and the adapter is pulled before frames return. DURDUR stops the gas
    // step as DURDUR does and tells at once that the ECU could not be told to go back to
    // petrol, owing the return; the petrol step's mark stays. ÇIKIŞ tells nothing more,
    // and the search that finds the ECU again takes it back first.
    void stopWithTheLinkLostDuringTheWatchdogsRestart() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        rig.ecu().setVersionCode(2);
        QVERIFY(openOnIdlingCar(rig));
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample; }, "the gas pass"));
        QCOMPARE(page.Label55->text(), QStringLiteral("OK"));
        QVERIFY(rig.ecu().channels.gas[0] && rig.ecu().channels.gas[3]);

        rig.ecu().silence(6000, rig.sim.nowMs());
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobStageRestart; }, "the watchdog's tick"));
        QVERIFY(!page.Label39->isVisible());
        rig.sim.unplug();
        QVERIFY(waitFor(rig, [&] { return ctx.link.EcuConnected == 0; }, "the port gone"));

        Messages messages;
        QTest::mouseClick(page.Command61, Qt::LeftButton);
        QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::PetrolNotTold, 0)});
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QCOMPARE(ctx.jobs.JobCode, int(JobNone));
        QCOMPARE(ctx.cal.CalStage, int(JobGasIdleUnloadedStart));
        QCOMPARE(page.Label55->text(), QStringLiteral("OK"));
        QCOMPARE(backColour(page.Frame19), colours::LightGreen);
        QCOMPARE(backColour(page.Frame23), QApplication::palette().color(QPalette::Button));
        QCOMPARE(page.Label3->text(), QStringLiteral("T14"));
        QVERIFY(page.Command60->isEnabled());
        QVERIFY(!page.Command61->isEnabled());
        QVERIFY(page.Command43->isEnabled());

        messages.texts.clear();
        rig.form->page<Frame11>().Command29->click();
        QVERIFY(!page.isVisible());
        QCOMPARE(messages.texts, QStringList{});
        foundAgainTakenBack(rig);
    }
};

QTEST_MAIN(TestAutoCalibrationE2E)
#include "test_autocalibration_e2e.moc"
