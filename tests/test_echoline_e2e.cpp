#include "calibration/frame11.h"
#include "calibration/frame30.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "settings/ecublocks.h"
#include "settings/frame32.h"
#include "settings/frame6.h"
#include "shell/frame12.h"
#include "shell/testpanel.h"
#include "support/drivencar.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/texts.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// An adapter that returns every byte the tool sends is a good line. Pressed with real
// clicks against the simulated ECU behind such an adapter: the echo of the tool's own
// commands is no stream nobody asked for, so nothing goes out that was not asked and
// nothing is told or owed; the answered requests (the probe, the block reads, the
// streams, the injection-type query) take the adapter's echo ahead of the ECU's own
// and work as over a plain line.
namespace {

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

void choose(QRadioButton *choice) {
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(choice->height() / 2, choice->height() / 2));
}

// Longer than a stopping stream's second and the quiet timer after it: whatever the
// tool would take an echo for has gone out by then.
void letTheLineSpeak() { QTest::qWait(testclock::wallMs(2000)); }

// Settings a read can be checked by: every word and byte its own.
void fillEcu(ecusim::Engine &ecu) {
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        ecu.config[i] = (7 * i + 3) % 200;
    ecu.config[19] |= 2;  // a lambda sensor connected: the manual page says nothing of one
    ecu.config[57] = 16;
    ecu.config[58] = 0;
    for (int i = 0; i < 22; ++i)
        ecu.data[i] = 1000 + 37 * i;
    ecu.data[0] = ecu.data[3] = ecu.data[5] = 16384;
    ecu.setVersionCode(62);
}

// The port found through an echoing adapter.
bool connectThroughAnEcho(LinkRig &rig, int burstMs = 0) {
    rig.sim.setEcho(true);
    rig.sim.setBurstMs(burstMs);
    return rig.connect();
}

QStringList times(const QString &command, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << command;
    return out;
}

}  // namespace

class TestEchoLineE2E : public QObject {
    Q_OBJECT
private slots:
    // The injector flow test: its opener, cylinder 1 to gas, back, and ÇIKIŞ, on an ECU
    // that switches single cylinders and on one that switches pairs (whose sequences
    // send their commands one after another, each echoed while the next waits). Each
    // click sends its own commands and nothing else; the ECU stays in channel mode with
    // the cylinders the page shows until ÇIKIŞ, nothing is told and nothing owed.
    void theFlowTestSendsOnlyItsOwnCommands_data() {
        QTest::addColumn<int>("versionCode");
        QTest::addColumn<int>("burstMs");
        QTest::addColumn<QStringList>("toGas");
        QTest::addColumn<QStringList>("back");
        const QStringList single{"21 21 02"}, singleBack{"21 21 0A"};
        const QStringList pair = QStringList{"21 21 05"} + times(QStringLiteral("21 21 02"), 3);
        const QStringList pairBack = times(QStringLiteral("21 21 14"), 3);
        QTest::newRow("single cylinders") << 0 << 0 << single << singleBack;
        QTest::newRow("single cylinders, in bursts") << 0 << 40 << single << singleBack;
        QTest::newRow("pairs") << 62 << 0 << pair << pairBack;
        QTest::newRow("pairs, in bursts") << 62 << 40 << pair << pairBack;
    }
    void theFlowTestSendsOnlyItsOwnCommands() {
        QFETCH(int, versionCode);
        QFETCH(int, burstMs);
        QFETCH(QStringList, toGas);
        QFETCH(QStringList, back);
        LinkRig rig;
        rig.ecu().setVersionCode(versionCode);
        QVERIFY(connectThroughAnEcho(rig, burstMs));
        rig.form->show();
        Messages messages;
        Context &ctx = rig.ctx();
        TestPanel &panel = rig.form->page<TestPanel>();
        rig.sim.clearLog();
        press(rig.form->Command3);
        press(menu(ctx).button(QStringLiteral("Command65")));
        QVERIFY(panel.isVisible());
        letTheLineSpeak();
        // The settings read first; the opener then sends channel mode alone.
        const QStringList opened = rig.received();
        QCOMPARE(opened.mid(opened.indexOf(QStringLiteral("21 21 05"))), times(QStringLiteral("21 21 05"), 3));
        QVERIFY(rig.ecu().channels.mode);

        rig.sim.clearLog();
        press(panel.Command64[0]);
        letTheLineSpeak();
        QCOMPARE(rig.received(), toGas);
        QVERIFY(rig.ecu().channels.mode);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{true, false, false, true}));
        QVERIFY(panel.CylinderOnGas[0]);

        rig.sim.clearLog();
        press(panel.Command64[0]);
        letTheLineSpeak();
        QCOMPARE(rig.received(), back);
        QVERIFY(rig.ecu().channels.mode);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        QVERIFY(!panel.CylinderOnGas[0]);

        rig.sim.clearLog();
        press(panel.Command46);
        letTheLineSpeak();
        QCOMPARE(rig.received(), QStringList{"21 21 00"});
        QVERIFY(atRest(rig.ecu()));
        QCOMPARE(messages.texts, QStringList{});
        // No stream ran to show the way back heard: it is owed quietly, as over any line,
        // and nothing is told; the echo itself owes nothing.
        QVERIFY(ctx.link.Car.PetrolReturnDue && !ctx.link.Car.ReturnTold);
    }

    // The component test's electrovalve series: fourteen pulses, nothing between them,
    // nothing after them, and the test's own word alone.
    void theComponentTestsPulsesGoOutAlone() {
        LinkRig rig;
        QVERIFY(connectThroughAnEcho(rig));
        rig.form->show();
        Messages messages;
        Context &ctx = rig.ctx();
        press(rig.form->Command3);
        press(menu(ctx).button(QStringLiteral("Command17")));
        TestPanel &panel = rig.form->page<TestPanel>();
        QVERIFY(panel.isVisible());
        QVERIFY(rig.settle());
        choose(panel.Option9[1]);
        rig.sim.clearLog();
        press(panel.Command38);
        QVERIFY2(rig.sim.waitUntil([&] { return panel.Command38->isEnabled(); }, 15000), "the series");
        letTheLineSpeak();
        QCOMPARE(rig.received(), times(QStringLiteral("19 70 05"), 14));
        QCOMPARE(messages.texts, QStringList{"T5"});
        QVERIFY(!ctx.link.Car.PetrolReturnDue);
        QVERIFY(atRest(rig.ecu()));
    }

    // A page that runs a stream, opened and left: VERİ DENETLEME's long stream, on
    // petrol or taken to gas by its fuel button, the manual calibration's short one in
    // channel mode. The petrol switch, both block reads and the stream go out as over a
    // plain line, the blocks read are the ECU's, and the exit's chain brings the car back
    // to petrol and stops the stream with nothing after it; nothing is told or owed.
    void aStreamingPageAsOverAPlainLine_data() {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("toGas");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<int>("burstMs");
        QTest::addColumn<QStringList>("exit");
        const QStringList live{"16 16 0F", "21 21 0A", "AA 37 00"};
        const QStringList manual{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"};
        QTest::newRow("live page, a plain line") << false << false << false << 0 << live;
        QTest::newRow("live page, an echoing line") << false << false << true << 0 << live;
        QTest::newRow("live page, an echoing line in bursts") << false << false << true << 30 << live;
        QTest::newRow("live page on gas, a plain line") << false << true << false << 0 << live;
        QTest::newRow("live page on gas, an echoing line") << false << true << true << 0 << live;
        QTest::newRow("live page on gas, an echoing line in bursts") << false << true << true << 30 << live;
        QTest::newRow("manual calibration, a plain line") << true << false << false << 0 << manual;
        QTest::newRow("manual calibration, an echoing line") << true << false << true << 0 << manual;
        QTest::newRow("manual calibration, an echoing line in bursts") << true << false << true << 30 << manual;
    }
    void aStreamingPageAsOverAPlainLine() {
        QFETCH(bool, manual);
        QFETCH(bool, toGas);
        QFETCH(bool, echo);
        QFETCH(int, burstMs);
        QFETCH(QStringList, exit);
        LinkRig rig;
        fillEcu(rig.ecu());
        rig.sim.setEcho(echo);
        rig.sim.setBurstMs(burstMs);
        QVERIFY(rig.connect());
        rig.form->show();
        Messages messages;
        Context &ctx = rig.ctx();
        QWidget &page = manual ? static_cast<QWidget &>(rig.form->page<Frame30>()) : rig.form->page<Frame12>();
        rig.sim.clearLog();
        press(manual ? rig.form->Command2 : rig.form->Command3);
        press(menu(ctx).button(manual ? QStringLiteral("Command10") : QStringLiteral("Command16")));
        QVERIFY(page.isVisible());
        const int frames = rig.ecu().framesSent();
        QVERIFY2(rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 5; }, 10000), "the stream");
        QCOMPARE(ctx.link.EcuSettingsRead, 1);
        for (int i = 0; i < 22; ++i)
            QCOMPARE(int(ctx.blocks.DataBlock[size_t(i)]), rig.ecu().data[size_t(i)]);
        for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
            QCOMPARE(int(ctx.blocks.ConfigBlock[size_t(i)]), rig.ecu().config[size_t(i)]);
        const QStringList opened = rig.receivedOnce();
        const QStringList read{"AA 37 02", "AA 37 00", "AA 58 02", "AA 42 02"};
        QCOMPARE(opened.mid(0, 4), read);
        const QStringList stream = manual ? QStringList{"21 21 05", "AA 4D 02"} : QStringList{"AA 37 02"};
        QCOMPARE(opened.mid(4, stream.size()), stream);
        QCOMPARE(rig.ecu().channels.mode, manual);
        if (toGas) {
            Frame12 &live = rig.form->page<Frame12>();
            press(live.Command54);
            QVERIFY2(rig.sim.waitUntil([&] { return onGas(rig.ecu()) && !live.FuelButtonOnPetrol &&
                                                    live.Command54->isEnabled(); }, 10000),
                     "the engine on gas");
        }

        rig.sim.clearLog();
        press(manual ? rig.form->page<Frame11>().Command29 : rig.form->page<Frame12>().Command58);
        QVERIFY(!page.isVisible());
        QVERIFY(rig.settle());
        letTheLineSpeak();
        QCOMPARE(rig.received(), exit);
        // The live page's way back from gas keeps the channel mode its fuel button began.
        QVERIFY(!onGas(rig.ecu()) && !rig.ecu().busy() && rig.ecu().channels.gas == (std::array<bool, 4>{}));
        QCOMPARE(rig.ecu().channels.mode, toGas);
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(!ctx.link.Car.PetrolReturnDue);
    }

    // An ECU without a valid program behind an echoing adapter: its boot-loader answer
    // follows the adapter's echo and its own, and the probe finds it as over a plain
    // line: the message, the port found, the tools menu.
    void theBootLoaderBehindAnEcho() {
        LinkRig rig(2);
        rig.sim.setEcho(true);
        rig.ecu().faults.bootloader = -1;
        Messages messages;
        Context &ctx = rig.ctx();
        QVERIFY(awaitPortSearch(ctx));
        QCOMPARE(messages.texts, QStringList{"T61"});
        QCOMPARE(ctx.link.EcuConnected, 1);
        QCOMPARE(ctx.link.BootloaderSeen, 1);
        QCOMPARE(menu(ctx).CurrentMenu, 5);
    }

    // Otom.- Belirle behind an echoing adapter: the query's echo comes ahead of the
    // answer, and the answer's row is chosen as over a plain line.
    void theInjectionTypeBehindAnEcho() {
        LinkRig rig;
        QVERIFY(connectThroughAnEcho(rig));
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame32 &vehicle = rig.form->page<Frame32>();
        Frame6 &page = rig.form->page<Frame6>();
        rig.form->Command12->click();
        menu(ctx).button("Command31")->click();
        QVERIFY(rig.settle());
        vehicle.Command69->click();
        rig.ecu().injectionAnswer = {0x29, 0x79, 0x1F, 0x0A, 0x41, 0x28, 0};  // 13 - 24 in pairs
        rig.sim.clearLog();
        page.Command30[0]->click();
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.DetectionPending == 0; }, 30000));
        QCOMPARE(page.Label8[7]->text(), QStringLiteral("T39"));
        QVERIFY(rig.sim.waitUntil([&] { return vehicle.Combo8->currentIndex() == 11; }, 30000));
        QCOMPARE(page.Text10[1]->text(), QStringLiteral(" 13 - 24 "));
        QCOMPARE(ctx.blocks.ConfigBlock[57], 4.0f);
        QCOMPARE(rig.received(), QStringList{"29 79 1F"});
    }
};

QTEST_MAIN(TestEchoLineE2E)
#include "test_echoline_e2e.moc"
