#include "calibration/frame30.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "shell/mainmenu.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
// The message boxes raised, answered OK.
struct Messages {
    Messages() {
        platform::setMessageAnswerer([this](const platform::MessageRequest &request) {
            texts << request.text;
            return platform::Answer::Ok;
        });
    }
    ~Messages() { platform::setMessageAnswerer({}); }
    QStringList texts;
};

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

// The gas multiplier and offset writes the ECU received since its log was cleared.
QList<ecusim::Received> gasWrites(LinkRig &rig) {
    QList<ecusim::Received> writes;
    for (const ecusim::Received &message : rig.ecu().log)
        if (message.bytes[1] == 0x2C || message.bytes[1] == 0x63)
            writes << message;
    return writes;
}

// Waits for n writes; their texts, and whether each came on a later frame than the one
// before it.
bool receivedWrites(LinkRig &rig, const QStringList &expected) {
    rig.sim.waitUntil([&] { return gasWrites(rig).size() >= expected.size(); }, 3000);
    const QList<ecusim::Received> writes = gasWrites(rig);
    QStringList texts;
    bool framesApart = true;
    for (int i = 0; i < writes.size(); ++i) {
        texts << writes[i].text();
        if (i > 0 && writes[i].frame <= writes[i - 1].frame)
            framesApart = false;
    }
    if (texts == expected && framesApart)
        return true;
    qWarning() << "the ECU received" << texts << "instead of" << expected << "frames apart:" << framesApart;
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
    void aPairOutsideTheSlidersSendsNothing();
};

void TestManualCalibrationE2e::slidersWriteThePairInOrder() {
    LinkRig rig;
    Messages messages;
    referencePair(rig);
    QVERIFY(rig.connect());
    Context &ctx = rig.ctx();
    Frame30 &page = rig.form->page<Frame30>();
    rig.form->show();
    rig.sim.clearLog();

    openManualPage(rig);
    QVERIFY(page.isVisible());
    QVERIFY(messages.texts.isEmpty());
    QCOMPARE(page.HScroll1->value(), 100);
    QCOMPARE(page.HScroll2->value(), 100);
    QCOMPARE(page.Text17[0]->text(), QStringLiteral("0"));
    // Channel mode, then the calibration stream; the write timer's first write of the
    // pair follows, the multiplier first.
    const QStringList opening = rig.received();
    QCOMPARE(opening.mid(opening.size() - 2), (QStringList{"21 21 05", "AA 4D 02"}));
    QVERIFY(receivedWrites(rig, {"00 2C 40", "D0 63 07"}));
    QVERIFY(rig.sim.waitUntil([&] { return ctx.jobs.JobCode == JobManualPage; }, 3000));

    // The multiplier to 1.20: the offset that keeps the gas time at 3 ms is 1.33 ms.
    rig.sim.clearLog();
    page.HScroll1->setValue(120);
    QCOMPARE(page.HScroll2->value(), 133);
    QCOMPARE(page.Text17[0]->text(), QStringLiteral("20"));
    QCOMPARE(ctx.cal.CalibrationChanged, 1);
    QVERIFY(receivedWrites(rig, {"CD 2C 4C", "64 63 0A"}));

    // An offset change while the multiplier still waits: both go, the multiplier first,
    // the offset as the slider left it.
    rig.sim.clearLog();
    page.HScroll1->setValue(125);
    page.HScroll2->setValue(150);
    QVERIFY(receivedWrites(rig, {"00 2C 50", "B8 63 0B"}));
    QCOMPARE(rig.ecu().gasMultiplier(), 1.25);
    QCOMPARE(rig.ecu().gasOffsetMs(), 1.5);
    QVERIFY(rig.sim.waitUntil([&] { return ctx.jobs.JobCode == JobManualPage; }, 3000));

    // A multiplier that needs a negative offset is refused: the slider returns.
    rig.sim.clearLog();
    page.HScroll1->setValue(60);
    QCOMPARE(page.HScroll1->value(), 125);
    QCOMPARE(page.HScroll2->value(), 150);
    QVERIFY(receivedWrites(rig, {"00 2C 50", "B8 63 0B"}));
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
    QVERIFY(!rig.form->page<Frame30>().isVisible());
    QVERIFY(!ctx.timers[Timer2ManualWrite].enabled());
    QVERIFY(ctx.jobs.JobCode != JobManualPage);
    // The read went out; nothing after it.
    const QStringList received = rig.received();
    QVERIFY(received.contains(QStringLiteral("AA 58 02")));
    QVERIFY(received.contains(QStringLiteral("AA 42 02")));
    QVERIFY(!received.contains(QStringLiteral("21 21 05")));
    QVERIFY(!received.contains(QStringLiteral("AA 4D 02")));
    QVERIFY(gasWrites(rig).isEmpty());
}

QTEST_MAIN(TestManualCalibrationE2e)
#include "test_manualcalibration_e2e.moc"
