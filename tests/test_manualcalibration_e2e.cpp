#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "calibration/frame30.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "shell/mainmenu.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/windows.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// The bound of a wait for what the page shows or sends after some frames: generous, for
// a busy machine can hold the frames back for seconds (the means take twenty of them).
constexpr int WaitMs = 30000;

// The ECU's reference pair 1.00 / 1.00 ms at 3.00 ms, the pair in force the same, and a
// lambda sensor marked as connected.
void referencePair(LinkRig &rig, int multiplierWord = 16384) {
    auto &data = rig.ecu().data;
    data[0] = 16384;
    data[1] = 2000;
    data[2] = 6000;
    data[3] = multiplierWord;
    data[4] = 2000;
    rig.ecu().config[19] |= 2;
}

// The gas multiplier and offset writes the tool sent since the clock's restart, each
// with the frame that ran it; true once they are the expected ones on consecutive frames.
bool writesOnConsecutiveFrames(LinkRig &rig, FrameClock &clock, const QStringList &expected) {
    const auto writes = [&] {
        QStringList list;
        for (const QString &message : clock.sent())
            if (message.mid(3, 2) == QLatin1String("2C") || message.mid(3, 2) == QLatin1String("63"))
                list << message;
        return list;
    };
    rig.sim.waitUntil([&] { return writes().size() >= expected.size(); }, WaitMs);
    const QStringList sent = writes();
    QStringList texts;
    bool consecutive = true;
    for (int i = 0; i < sent.size(); ++i) {
        texts << sent[i].section('@', 0, 0);
        if (i > 0 && sent[i].section('@', 1).toInt() != sent[i - 1].section('@', 1).toInt() + 1)
            consecutive = false;
    }
    if (texts == expected && consecutive)
        return true;
    qWarning() << "the tool sent" << sent << "instead of" << expected << "on consecutive frames";
    return false;
}

void openManualPage(LinkRig &rig) {
    rig.form->Command2->click();
    menu(rig.ctx()).button("Command10")->click();
}
}  // namespace

// The manual calibration page against the simulated ECU.
class TestManualCalibrationE2e : public QObject {
    Q_OBJECT
private slots:
    void slidersWriteThePairInOrder();
    void theComparisonOnGasAgainstThePetrolPoint();
    void aPairOutsideTheSlidersSendsNothing();
    void semiFirmwareNarrowsTheSliders();
    void openingShapesTheControllerValuesPanel_data();
    void openingShapesTheControllerValuesPanel();
};

void TestManualCalibrationE2e::slidersWriteThePairInOrder() {
    LinkRig rig;
    Messages messages;
    referencePair(rig);
    QVERIFY(rig.connect());
    Context &ctx = rig.ctx();
    Frame30 &page = rig.form->page<Frame30>();
    Frame18 &parameters = *rig.form->page<Frame11>().frame18;
    rig.form->show();
    FrameClock clock(rig);
    clock.restart();

    openManualPage(rig);
    QVERIFY(page.isVisible());
    QVERIFY(messages.texts.isEmpty());
    QCOMPARE(page.HScroll1->value(), 100);
    QCOMPARE(page.HScroll2->value(), 100);
    QCOMPARE(page.Text17[0]->text(), QStringLiteral("0"));
    // Channel mode, then the calibration stream; the write timer's first write of the
    // pair follows, the multiplier first, the offset on the next frame.
    const QStringList opening = rig.received();
    QCOMPARE(opening.mid(opening.size() - 2), (QStringList{"21 21 05", "AA 4D 02"}));
    QVERIFY(writesOnConsecutiveFrames(rig, clock, {"00 2C 40", "D0 63 07"}));
    QVERIFY(rig.sim.waitUntil([&] { return ctx.jobs.JobCode == JobManualPage; }, WaitMs));

    // The multiplier to 1.20: the offset that keeps the gas time at 3 ms is 1.33 ms.
    clock.restart();
    page.HScroll1->setValue(120);
    QCOMPARE(page.HScroll2->value(), 133);
    QCOMPARE(page.Text17[0]->text(), QStringLiteral("20"));
    QCOMPARE(parameters.Text19[4]->text(), platform::numberText(1.2));
    QCOMPARE(parameters.Text20[4]->text(), platform::numberText(1.33));
    QCOMPARE(ctx.cal.CalibrationChanged, 1);
    QVERIFY(writesOnConsecutiveFrames(rig, clock, {"CD 2C 4C", "64 63 0A"}));

    // An offset change while the multiplier still waits: both go, the multiplier first,
    // the offset as the slider left it.
    QVERIFY(rig.sim.waitUntil([&] { return ctx.jobs.JobCode == JobManualPage; }, WaitMs));
    clock.restart();
    page.HScroll1->setValue(125);
    page.HScroll2->setValue(150);
    QVERIFY(writesOnConsecutiveFrames(rig, clock, {"00 2C 50", "B8 63 0B"}));
    QVERIFY(rig.sim.waitUntil([&] { return rig.ecu().gasWrites.offsetWord == 3000; }, WaitMs));
    QCOMPARE(rig.ecu().gasMultiplier(), 1.25);
    QCOMPARE(rig.ecu().gasOffsetMs(), 1.5);

    // A multiplier that needs a negative offset is refused: the slider returns.
    QVERIFY(rig.sim.waitUntil([&] { return ctx.jobs.JobCode == JobManualPage; }, WaitMs));
    clock.restart();
    page.HScroll1->setValue(60);
    QCOMPARE(page.HScroll1->value(), 125);
    QCOMPARE(page.HScroll2->value(), 150);
    QVERIFY(writesOnConsecutiveFrames(rig, clock, {"00 2C 50", "B8 63 0B"}));

    // The typed reference petrol time: "." or ","; a text that is no number is refused and
    // the kept time shown again.
    QLineEdit *reference = parameters.Text20[2];
    const auto typed = [&](const QString &text) {
        reference->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(reference, &out);
    };
    typed(QStringLiteral("3,5"));
    QCOMPARE(ctx.blocks.RefPetrolTime, 3.5f);
    typed(QStringLiteral("abc"));
    QCOMPARE(ctx.blocks.RefPetrolTime, 3.5f);
    QCOMPARE(reference->text(), platform::numberText(3.5));
}

void TestManualCalibrationE2e::theComparisonOnGasAgainstThePetrolPoint() {
    LinkRig rig;
    Messages messages;
    referencePair(rig);
    rig.ecu().live.petrolMs = {2.0, 2.0, 2.0, 2.0};
    rig.ecu().live.mapMbar = 350;
    QVERIFY(rig.connect());
    Context &ctx = rig.ctx();
    Frame11 &panel = rig.form->page<Frame11>();
    rig.form->show();
    FrameClock clock(rig);
    openManualPage(rig);
    ctx.blocks.PetrolTimeSlope = 0.004f;
    QVERIFY(!panel.Command63->isEnabled());
    // The write timer's first write of the pair out of the way.
    QVERIFY(rig.sim.waitUntil(
        [&] { return rig.ecu().gasWrites.offsetCount == 1 && ctx.jobs.JobCode == JobManualPage; }, WaitMs));

    // On petrol: the means of the last 20 frames, the fuel button light red, no verdict.
    // The button waits for the twentieth frame.
    QVERIFY(rig.sim.waitUntil([&] { return panel.Command63->isEnabled(); }, WaitMs));
    QVERIFY(rig.sim.waitUntil([&] { return panel.Text21[0]->text() == platform::fixedText(2.0, 2); }, WaitMs));
    QVERIFY(rig.sim.waitUntil([&] { return panel.Text21[1]->text() == QLatin1String("350"); }, WaitMs));
    QCOMPARE(panel.Command63->text(), QStringLiteral("T20"));
    QCOMPARE(panel.Text21[2]->text(), QStringLiteral(" "));

    // The fuel button: gas on the next frame, and the page's display goes on.
    clock.restart();
    clock.zero();
    panel.Command63->click();
    QVERIFY(rig.sim.waitUntil([&] { return !clock.sent().isEmpty(); }, WaitMs));
    QCOMPARE(clock.sent().filter(QStringLiteral("16 16 0")).first().section('@', 0, 0), QStringLiteral("16 16 01"));
    QCOMPARE(ctx.jobs.JobCode, JobManualPage);

    // On gas, 2.20 ms at 360 mbar against 2.00 ms at 350 mbar and 0.004 ms/mbar: 8 % over
    // the expected 2.04 ms (outside the band of 4), the MAP 3 % up (inside). The car
    // changes once the ECU has switched: a petrol frame with the new values would move
    // the petrol point.
    QVERIFY(rig.sim.waitForCommand({0x16, 0x16, 0x01}, WaitMs));
    rig.ecu().live.petrolMs = {2.2, 2.2, 2.2, 2.2};
    rig.ecu().live.mapMbar = 360;
    QVERIFY2(rig.sim.waitUntil([&] { return panel.Text21[2]->text() == QLatin1String("8"); }, WaitMs),
             qPrintable(panel.Text21[2]->text()));
    QCOMPARE(textColour(panel.Text21[2]), colours::LightRed);
    QCOMPARE(panel.Text21[8]->text(), QStringLiteral("T25"));
    QCOMPARE(panel.Text21[4]->text(), QStringLiteral("3"));
    QCOMPARE(textColour(panel.Text21[4]), colours::LightGreen);
    QCOMPARE(panel.Command63->text(), QStringLiteral("T19"));
    QVERIFY(panel.command63OnPetrol() == false);
}

void TestManualCalibrationE2e::aPairOutsideTheSlidersSendsNothing() {
    LinkRig rig;
    Messages messages;
    referencePair(rig, 819);  // multiplier 0.05
    QVERIFY(rig.connect());
    Context &ctx = rig.ctx();
    rig.form->show();
    rig.sim.clearLog();

    openManualPage(rig);
    QCOMPARE(messages.texts,
             QStringList(" YAPILANDIRMA > FABRİKA AYARLARINA DÖN MENÜSÜNDEN FABRİKA AYARLARINA DÖNÜNÜZ !"));
    QVERIFY(!rig.form->page<Frame11>().isVisible());
    QVERIFY(!ctx.timers[Timer2ManualWrite].enabled());
    QVERIFY(ctx.jobs.JobCode != JobManualPage);
    // The read went out; nothing after it.
    const QStringList received = rig.received();
    QVERIFY(received.contains(QStringLiteral("AA 58 02")));
    QVERIFY(received.contains(QStringLiteral("AA 42 02")));
    QVERIFY(!received.contains(QStringLiteral("21 21 05")));
    QVERIFY(!received.contains(QStringLiteral("AA 4D 02")));
    QCOMPARE(rig.ecu().gasWrites.multiplierCount + rig.ecu().gasWrites.offsetCount, 0);
}

// Semi firmware adds the offset: it is never negative, the multiplier never below 1, and
// the offset slider's "Zengin" and "Fakir" change sides.
void TestManualCalibrationE2e::semiFirmwareNarrowsTheSliders() {
    LinkRig rig;
    Messages messages;
    referencePair(rig);
    rig.ecu().setVersionCode(45);
    QVERIFY(rig.connect());
    rig.form->show();
    Frame30 &page = rig.form->page<Frame30>();

    openManualPage(rig);
    QVERIFY(page.isVisible());
    QCOMPARE(page.HScroll1->minimum(), 100);
    QCOMPARE(page.HScroll2->minimum(), 0);
    QCOMPARE(page.HScroll2->maximum(), 600);
    QApplication::processEvents();
    QVERIFY(page.Label2[1]->x() > page.Label2[3]->x());  // "Zengin" at the right end
    QCOMPARE(rig.ctx().blocks.SemiGroupMode, 1);
}

// The controller values panel as the opening leaves it: the pair boxes only below
// version code 2; Check10 ticked for semi firmware, otherwise as the vehicle page left
// the semi group mode.
void TestManualCalibrationE2e::openingShapesTheControllerValuesPanel_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("semiGroupBefore");
    QTest::addColumn<bool>("pairBoxes");
    QTest::addColumn<bool>("semiGroup");
    QTest::newRow("code 1, sequential") << 1 << 0 << true << false;
    QTest::newRow("code 62, grouped injection") << 62 << 1 << false << true;
    QTest::newRow("code 45, semi firmware") << 45 << 0 << false << true;
}

void TestManualCalibrationE2e::openingShapesTheControllerValuesPanel() {
    QFETCH(int, version);
    QFETCH(int, semiGroupBefore);
    QFETCH(bool, pairBoxes);
    QFETCH(bool, semiGroup);
    LinkRig rig;
    Messages messages;
    referencePair(rig);
    rig.ecu().setVersionCode(version);
    QVERIFY(rig.connect());
    rig.form->show();
    Context &ctx = rig.ctx();
    Frame25 &values = *rig.form->page<Frame11>().frame25;
    // The other way round before: the opening must set both.
    values.Check9[0]->setVisible(!pairBoxes);
    values.Check9[1]->setVisible(!pairBoxes);
    values.Check10->setChecked(!semiGroup);
    ctx.blocks.SemiGroupMode = semiGroupBefore;

    openManualPage(rig);
    QVERIFY(rig.form->page<Frame30>().isVisible());
    QCOMPARE(values.Check9[0]->isHidden(), !pairBoxes);
    QCOMPARE(values.Check9[1]->isHidden(), !pairBoxes);
    QCOMPARE(ctx.blocks.SemiGroupMode, int(semiGroup));
    QCOMPARE(values.Check10->isChecked(), semiGroup);
}

QTEST_MAIN(TestManualCalibrationE2e)
#include "test_manualcalibration_e2e.moc"
