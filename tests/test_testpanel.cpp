#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/serialport.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "shell/testpanel.h"
#include "support/temproot.h"
#include "tools/ecusim/ptysim.h"
#include "ui/context.h"
#include "ui/texts.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

void setLanguageTexts(std::array<QString, 86> &t) {
    t[4] = QStringLiteral("switch test");
    t[5] = QStringLiteral("pulse test");
    t[9] = QStringLiteral("COMPONENT TEST");
    t[19] = QStringLiteral("GAS");
    t[20] = QStringLiteral("PETROL");
    t[21] = QStringLiteral("INJECTOR FLOW TEST");
}

// The tool's main window on a pseudo-terminal with the simulated ECU, and the panel.
struct Rig {
    TempRoot root;
    ecusim::PtySim sim;
    std::unique_ptr<Form1> form;
    TestPanel *panel = nullptr;
    QStringList messages;
    qint64 written = 0;
    QList<qint64> sentAt;      // when the tool wrote each message, on the line's clock
    QList<qint64> lastSentAt;  // the same for the messages received() returned last
    // A click while a sequence sends: after its first message, with the events that run
    // in the wait that follows it.
    std::function<void()> afterFirstMessage;

    explicit Rig(int versionCode) {
        root.mapPorts({{3, sim.slavePath()}});
        form = std::make_unique<Form1>();
        ctx().port.setWriteObserver([this](const QByteArray &bytes) {
            written += int(bytes.size());
            if (written % 3 != 0)
                return;
            sentAt << sim.nowMs();
            if (afterFirstMessage) {
                // Runs with the next events the sequence lets run (its wait after a send).
                QTimer::singleShot(0, form.get(), afterFirstMessage);
                afterFirstMessage = {};
            }
        });
        // The port as a search leaves it when the ECU answered.
        ctx().port.open(3);
        ctx().link.EcuConnected = 1;
        ctx().blocks.VersionCode = versionCode;
        ctx().link.EcuSettingsRead = 1;
        setLanguageTexts(ctx().texts.LangText);
        panel = &form->page<TestPanel>();
        form->show();
        platform::setMessageAnswerer([this](const platform::MessageRequest &m) {
            messages << m.text;
            return platform::Answer::Ok;
        });
    }
    ~Rig() { platform::setMessageAnswerer({}); }

    Context &ctx() { return form->context(); }
    // What the ECU received since the last call, one "21 21 05" per command.
    QStringList received() {
        // Every byte the tool wrote has reached the ECU.
        sim.waitUntil([&] { return sim.bytesFromTool() >= written; }, 5000);
        QStringList out;
        for (const ecusim::Received &r : sim.log())
            out << r.text();
        sim.clearLog();
        lastSentAt = sentAt;
        sentAt.clear();
        return out;
    }
    bool onGas(int i) const {
        QPushButton *b = panel->Command64[i];
        return b->palette().color(QPalette::Button) == QColor(0, 255, 0) &&
               b->text() == QStringLiteral("GAS");
    }
    bool onPetrol(int i) const {
        QPushButton *b = panel->Command64[i];
        return b->palette().color(QPalette::Button) == QColor(255, 0, 0) &&
               b->text() == QStringLiteral("PETROL");
    }
};

QStringList times(const QString &command, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << command;
    return out;
}

}  // namespace

class TestPanelTest : public QObject {
    Q_OBJECT
private slots:
    void pulseSeries();
    void switchTest();
    void hiddenInjectorChoiceIsNotKept();
    void flowTestSingleCylinder();
    void flowTestPairs();
    void flowTestReadsTheEcuFirstOnce();
    void clicksDuringASequenceAreHeldBack();
    void programEndOnGasRestoresAndLeavesChannelMode();
};

void TestPanelTest::pulseSeries() {
    Rig rig(0);
    TestPanel &p = *rig.panel;
    p.openComponentTest();
    QCOMPARE(p.title(), QStringLiteral("COMPONENT TEST"));
    for (int i = 0; i < 6; ++i)
        QVERIFY(p.Option9[i]->isVisible());
    p.Option9[4]->setChecked(true);  // gas injector 3
    rig.received();
    const qint64 clickedAt = rig.sim.nowMs();
    p.Command38->click();
    QCOMPARE(rig.messages, QStringList{QStringLiteral("pulse test")});
    QVERIFY(!p.Command38->isEnabled());
    // The choice changed after the fifth pulse: the rest of the series pulses it.
    QVERIFY(rig.sim.waitUntil([&] { return rig.sim.log().size() == 5; }, 3000));
    p.Option9[1]->setChecked(true);
    QVERIFY(rig.sim.waitUntil([&] { return p.Command38->isEnabled(); }, 6000));
    const QList<ecusim::Received> log = rig.sim.log();
    QCOMPARE(rig.received(), times(QStringLiteral("19 70 03"), 5) + times(QStringLiteral("19 70 05"), 9));
    // One pulse a tick of the 250 ms timer: the fourteenth comes no sooner than 14
    // intervals after TEST (a late tick only delays, the timer keeps its beat), and
    // not long after.
    const qint64 lastPulse = log.back().ms - clickedAt;
    QVERIFY2(lastPulse >= 14 * 250 && lastPulse < 14 * 250 + 2500,
             qPrintable(QString::number(lastPulse)));
    QCOMPARE(p.TestPulseCount, 0);
    QVERIFY(!rig.ctx().timers[Timer5ComponentPulse].enabled());

    // The exit of a page opened as the component test sends nothing.
    p.Command46->click();
    QVERIFY(!p.isVisible());
    QCOMPARE(rig.received(), QStringList{});
}

void TestPanelTest::switchTest() {
    Rig rig(0);
    TestPanel &p = *rig.panel;
    p.openComponentTest();
    rig.received();
    p.Command38->click();
    QCOMPARE(rig.messages, QStringList{QStringLiteral("switch test")});
    QVERIFY(p.Command38->isEnabled());
    QCOMPARE(rig.received(), QStringList{QStringLiteral("24 69 37")});
}

void TestPanelTest::hiddenInjectorChoiceIsNotKept() {
    Rig rig(0);
    TestPanel &p = *rig.panel;
    p.openComponentTest();
    p.Option9[3]->setChecked(true);
    p.Command46->click();

    rig.ctx().blocks.VersionCode = 2;
    p.openComponentTest();
    QVERIFY(p.Option9[0]->isVisible() && p.Option9[1]->isVisible());
    for (int i = 2; i < 6; ++i) {
        QVERIFY(!p.Option9[i]->isVisible());
        QVERIFY(!p.Option9[i]->isChecked());
    }
    QVERIFY(p.Option9[0]->isChecked());
    // The electrovalve stays chosen where it was chosen: only hidden choices move.
    p.Option9[1]->setChecked(true);
    p.Command46->click();
    p.openComponentTest();
    QVERIFY(p.Option9[1]->isChecked());
}

void TestPanelTest::flowTestSingleCylinder() {
    Rig rig(1);
    TestPanel &p = *rig.panel;
    rig.received();
    p.openFlowTest();
    QCOMPARE(p.title(), QStringLiteral("INJECTOR FLOW TEST"));
    QVERIFY(!p.Command38->isVisible());
    QVERIFY(p.Command64[0]->isVisible());
    QCOMPARE(p.FlowTestActive, 1);
    QCOMPARE(rig.received(), times(QStringLiteral("21 21 05"), 3));
    QCOMPARE(rig.lastSentAt.size(), 3);
    QVERIFY(rig.lastSentAt[1] - rig.lastSentAt[0] >= 175);  // one timed wait between sends

    p.Command64[2]->click();  // cylinder 3
    QCOMPARE(rig.received(), QStringList{QStringLiteral("21 21 01")});
    QVERIFY(rig.onGas(2));
    for (int i : {0, 1, 3})
        QVERIFY(!p.Command64[i]->isEnabled());
    QVERIFY(!p.Command46->isEnabled());

    p.Command64[2]->click();
    QCOMPARE(rig.received(), QStringList{QStringLiteral("21 21 0A")});
    QVERIFY(rig.onPetrol(2));
    for (int i = 0; i < 4; ++i)
        QVERIFY(p.Command64[i]->isEnabled());
    QVERIFY(p.Command46->isEnabled());

    for (int i = 0; i < 4; ++i) {
        p.Command64[i]->click();
        p.Command64[i]->click();
    }
    QCOMPARE(rig.received(),
             (QStringList{"21 21 02", "21 21 0A", "21 21 04", "21 21 0A", "21 21 01", "21 21 0A",
                          "21 21 03", "21 21 0A"}));

    p.Command46->click();
    QCOMPARE(rig.received(), QStringList{QStringLiteral("21 21 00")});
    QCOMPARE(p.FlowTestActive, 0);
    // A later component test's exit sends nothing.
    p.openComponentTest();
    p.Command46->click();
    QCOMPARE(rig.received(), QStringList{});
}

void TestPanelTest::flowTestPairs() {
    Rig rig(2);
    TestPanel &p = *rig.panel;
    p.openFlowTest();
    rig.received();

    p.Command64[3]->click();  // acts on cylinders 1 and 4
    QCOMPARE(rig.received(), QStringList{"21 21 05"} + times(QStringLiteral("21 21 02"), 3));
    QVERIFY(rig.onGas(0) && rig.onGas(3) && rig.onPetrol(1) && rig.onPetrol(2));
    QVERIFY(!p.Command46->isEnabled());

    // Every switch to gas enters channel mode again, also with the other pair on gas.
    p.Command64[1]->click();
    QCOMPARE(rig.received(), QStringList{"21 21 05"} + times(QStringLiteral("21 21 04"), 3));
    QVERIFY(rig.onGas(1) && rig.onGas(2));
    for (int i = 0; i < 4; ++i)
        QVERIFY(p.Command64[i]->isEnabled());  // no button is disabled in pair mode

    p.Command64[2]->click();
    QCOMPARE(rig.received(), times(QStringLiteral("21 21 15"), 3));
    QVERIFY(rig.onPetrol(1) && rig.onPetrol(2));
    QVERIFY(!p.Command46->isEnabled());  // cylinders 1 and 4 still on gas

    p.Command64[0]->click();
    QCOMPARE(rig.received(), times(QStringLiteral("21 21 14"), 3));
    QVERIFY(rig.onPetrol(0) && rig.onPetrol(3));
    QVERIFY(p.Command46->isEnabled());

    p.Command46->click();
    QCOMPARE(rig.received(), QStringList{QStringLiteral("21 21 00")});
}

void TestPanelTest::flowTestReadsTheEcuFirstOnce() {
    Rig rig(0);
    rig.sim.engine().setVersionCode(2);
    rig.ctx().link.EcuSettingsRead = 0;
    TestPanel &p = *rig.panel;
    rig.received();
    p.openFlowTest();
    QVERIFY(p.isVisible());
    QCOMPARE(rig.ctx().link.EcuSettingsRead, 1);
    QCOMPARE(rig.ctx().blocks.VersionCode, 2);  // the mode follows what was read
    QCOMPARE(rig.ctx().link.RequestMode, ModeIdle);
    const QStringList sent = rig.received();
    QVERIFY2(sent.contains(QStringLiteral("AA 58 02")) && sent.contains(QStringLiteral("AA 42 02")),
             qPrintable(sent.join(',')));
    QCOMPARE(sent.mid(sent.size() - 3), times(QStringLiteral("21 21 05"), 3));
    p.Command64[0]->click();
    QCOMPARE(rig.received(), QStringList{"21 21 05"} + times(QStringLiteral("21 21 02"), 3));
    p.Command64[0]->click();
    rig.received();

    // Opened again: no second read, straight to channel mode, once the first visit's
    // way back, which no stream showed heard, is paid.
    p.Command46->click();
    rig.received();
    p.openFlowTest();
    QCOMPARE(rig.received(), QStringList({"16 16 0F", "21 21 0A", "21 21 00"}) + times(QStringLiteral("21 21 05"), 3));
}

void TestPanelTest::clicksDuringASequenceAreHeldBack() {
    Rig rig(2);
    TestPanel &p = *rig.panel;
    rig.received();
    // Clicks on a cylinder and on the exit while the opening sends.
    rig.afterFirstMessage = [&] {
        p.Command64[0]->click();
        p.Command46->click();
    };
    p.openFlowTest();
    QVERIFY(p.isVisible());
    QCOMPARE(p.FlowTestActive, 1);
    QCOMPARE(rig.received(), times(QStringLiteral("21 21 05"), 3));
    QVERIFY(rig.onPetrol(0));

    // A click on the other pair while a pair goes to gas.
    rig.afterFirstMessage = [&] { p.Command64[1]->click(); };
    p.Command64[0]->click();
    QCOMPARE(rig.received(), QStringList{"21 21 05"} + times(QStringLiteral("21 21 02"), 3));
    QVERIFY(rig.onGas(0) && rig.onPetrol(1));
}

void TestPanelTest::programEndOnGasRestoresAndLeavesChannelMode() {
    struct Ended {};
    platform::setProgramEnding([](int) { throw Ended{}; });
    for (int version : {1, 2}) {
        Rig rig(version);
        TestPanel &p = *rig.panel;
        p.openFlowTest();
        p.Command64[0]->click();
        rig.received();
        bool ended = false;
        try {
            rig.form->exitProgram();
        } catch (const Ended &) {
            ended = true;
        }
        QVERIFY(ended);
        // Brought to rest from what the ECU was asked, before the program's own stop.
        QCOMPARE(rig.received(), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"}));
        QCOMPARE(p.FlowTestActive, 0);
    }
    platform::setProgramEnding({});
}

QTEST_MAIN(TestPanelTest)
#include "test_testpanel.moc"
