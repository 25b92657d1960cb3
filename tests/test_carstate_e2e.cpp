#include "link/linkstate.h"
#include "link/screen.h"
#include "platform/programend.h"
#include "shell/frame12.h"
#include "shell/testpanel.h"
#include "support/drivencar.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/programends.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <optional>

// The car's state, as the tool knows it, pressed with real clicks against the simulated
// ECU: an exit whose frames show the car still on gas is not taken as heard; a return
// owed is paid before whatever the next exchange is; the program's end brings the car to
// rest from what it was asked, not from the page in view; a garbled line is no line.
namespace {

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

void choose(QRadioButton *choice) {
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(choice->height() / 2, choice->height() / 2));
}

// The adapter's send side failing while it still receives: the live page's ÇIKIŞ.
bool liveExitIntoADeafEcu(LinkRig &rig) {
    rig.sim.clearLog();
    rig.ecu().deafen(1000000, rig.sim.nowMs());
    press(rig.form->page<Frame12>().Command58);
    return !rig.form->page<Frame12>().isVisible();
}

// The live page's ÇIKIŞ with the ECU cut from the line, the port open: told and owed.
bool liveExitIntoACut(LinkRig &rig) {
    rig.sim.clearLog();
    rig.ecu().cut(3'600'000, rig.sim.nowMs());  // until cutEnds lets it answer
    QTest::qWait(testclock::wallMs(150));
    press(rig.form->page<Frame12>().Command58);
    return !rig.form->page<Frame12>().isVisible();
}

// The cut over; the ECU's stream, never stopped, comes unasked. What went out into the
// cut is read (and lost) first.
bool cutEnds(LinkRig &rig) {
    if (!rig.ecuHasReadAll())
        return false;
    rig.ecu().cut(0, rig.sim.nowMs());
    return rig.sim.waitUntil([&] { return rig.ctx().link.UnsolicitedBusy == 1; }, 5000);
}

// The ECU hears again; its stream, never stopped, still comes.
bool hearsAgain(LinkRig &rig) {
    rig.ecu().deafen(0, rig.sim.nowMs());
    return rig.sim.waitUntil([&] { return rig.ctx().link.UnsolicitedBusy == 1; }, 5000);
}

}  // namespace

class TestCarStateE2E : public QObject {
    Q_OBJECT

    QString petrolNotTold(LinkRig &rig) { return ui::text(ui::Msg::PetrolNotTold, rig.ctx().texts.LangIndex); }

private slots:
    void cleanup() { platform::setProgramEnding({}); }

    // The live page on gas, its ÇIKIŞ into an adapter that no longer sends: the frames
    // still come and show the car on gas, so the exit was not heard. It goes out once
    // more, and as the stream runs on past it, the fitter is told once and the return
    // owed; once the ECU hears, the next opener takes it back before anything else. An
    // adapter that hands frames on in bursts leaves them read behind, telling nothing:
    // the stream running on past its stop tells instead.
    // A machine that runs late, standing still as the stop outlives its second, reads
    // the stream running on only after the quiet timer ran out.
    void exitWhoseFramesShowGasIsToldAndOwed_data() {
        QTest::addColumn<int>("burstMs");
        QTest::addColumn<bool>("runsLate");
        QTest::newRow("frames read as they come") << 0 << false;
        QTest::newRow("frames read in bursts") << 400 << false;
        QTest::newRow("frames in bursts, the machine late") << 200 << true;
    }
    void exitWhoseFramesShowGasIsToldAndOwed() {
        QFETCH(int, burstMs);
        QFETCH(bool, runsLate);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(livePageOnGas(rig), "the live page on gas");
        rig.sim.setBurstMs(burstMs);
        QList<int> bytes;
        std::optional<testclock::StandStill> late;
        rig.writeWatcher = [&](int byte) {
            bytes << byte;
            if (runsLate && bytes.size() >= 3 && bytes.mid(bytes.size() - 3) == QList<int>{0xAA, 0x37, 0x00})
                late.emplace(900, 400, testclock::StandStill::Once);
        };
        Messages messages;
        QVERIFY2(liveExitIntoADeafEcu(rig), "the page left");
        rig.writeWatcher = nullptr;
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QCOMPARE(rig.received(), QStringList{});
        QVERIFY(onGas(rig.ecu()) && rig.ecu().channels.mode && rig.ecu().busy());

        QVERIFY2(hearsAgain(rig), "the stream nobody asked for");
        rig.sim.clearLog();
        press(rig.form->Command3);
        press(menu(ctx).button(QStringLiteral("Command16")));
        QVERIFY2(rig.sim.waitUntil([&] { return rig.form->page<Frame12>().isVisible(); }, 15000),
                 "the live data page opened");
        // Paid first, the stream still coming, then stopped: its end shows the payment
        // heard. A line that hands frames on in bursts still brings the stopped stream's
        // last ones after the quiet timer ran out, and is stopped once more.
        QStringList received = rig.receivedOnce();
        QCOMPARE(received.mid(0, 4), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"}));
        received = received.mid(4);
        while (burstMs > 0 && received.value(0) == QLatin1String("AA 37 00"))
            received.removeFirst();
        QCOMPARE(received.value(0), QStringLiteral("AA 37 02"));
        QVERIFY(!onGas(rig.ecu()) && !rig.ecu().channels.mode);
        QVERIFY(!ctx.link.Car.PetrolReturnDue);
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
    }

    // The same exit over a good line tells nothing and owes nothing, and the ECU ends on
    // petrol with its stream stopped.
    void exitOverAGoodLineTellsNothing() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.form->show();
        QVERIFY2(livePageOnGas(rig), "the live page on gas");
        Messages messages;
        rig.sim.clearLog();
        press(rig.form->page<Frame12>().Command58);
        QVERIFY(rig.settle());
        QCOMPARE(rig.received(), (QStringList{"16 16 0F", "21 21 0A", "AA 37 00"}));
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(!rig.ctx().link.Car.PetrolReturnDue);
        QVERIFY(!onGas(rig.ecu()) && !rig.ecu().busy());
    }

    // A return owed (the live page left on gas while the ECU was cut from the line) and
    // the ECU answering again, streaming on gas in channel mode: the component test's
    // electrovalve pulses, or the program's end, go out only after the stream is stopped
    // and the car taken back.
    void returnOwedIsPaidBeforeAnyExchange_data() {
        QTest::addColumn<bool>("componentTest");
        QTest::newRow("the electrovalve test") << true;
        QTest::newRow("the program's end") << false;
    }
    void returnOwedIsPaidBeforeAnyExchange() {
        QFETCH(bool, componentTest);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(livePageOnGas(rig), "the live page on gas");
        Messages messages;
        QVERIFY2(liveExitIntoACut(rig), "the page left");
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QVERIFY2(cutEnds(rig), "the stream nobody asked for");
        QVERIFY(onGas(rig.ecu()) && rig.ecu().channels.mode);
        const QStringList paid{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"};
        if (componentTest) {
            press(rig.form->Command3);
            press(menu(ctx).button(QStringLiteral("Command17")));
            TestPanel &panel = rig.form->page<TestPanel>();
            QVERIFY(panel.isVisible());
            choose(panel.Option9[1]);
            rig.sim.clearLog();
            press(panel.Command38);
            QVERIFY2(rig.sim.waitUntil([&] { return panel.Command38->isEnabled(); }, 15000), "the series");
            QVERIFY(rig.ecuHasReadAll());
            QStringList pulses;
            for (int i = 0; i < 14; ++i)
                pulses << QStringLiteral("19 70 05");
            QCOMPARE(rig.received(), paid + pulses);
            QCOMPARE(messages.texts, (QStringList{petrolNotTold(rig), "T5"}));
        } else {
            rig.sim.clearLog();
            platform::setProgramEnding([](int) { throw Ended{}; });
            bool ended = false;
            try {
                rig.form->exitProgram();
            } catch (const Ended &) {
                ended = true;
            }
            QVERIFY(ended);
            QVERIFY(rig.ecuHasReadAll());
            QCOMPARE(rig.received().mid(0, 4), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"}));
            QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        }
        QVERIFY(rig.sim.waitUntil([&] { return atRest(rig.ecu()); }, 5000));
        // Paid: the electrovalve test's pulses went on long enough for the stream's end
        // to show it heard; the program's end sent its last command straight after it.
        QVERIFY(!returnToPay(ctx.link.Car));
        if (componentTest)
            QVERIFY(!ctx.link.Car.PetrolReturnDue);
    }

    // The window's close within half a second after a calibration opener put the ECU
    // into channel mode (21 21 05), before its page shows: the program's end takes it out
    // of channel mode all the same, the stream stopped, and tells nothing over a good line.
    void closeRightAfterChannelModeLeavesIt_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("manual calibration") << QStringLiteral("Command10");
        QTest::newRow("road page") << QStringLiteral("Command11");
    }
    void closeRightAfterChannelModeLeavesIt() {
        QFETCH(QString, opener);
        LinkRig rig;
        rig.ecu().data[0] = 16384;
        rig.ecu().data[1] = 2000;
        rig.ecu().data[2] = 6000;
        rig.ecu().data[3] = 16384;
        rig.ecu().data[4] = 2000;
        rig.ecu().config[19] |= 2;
        QVERIFY(rig.connect());
        Form1 &form = *rig.form;
        form.show();
        Messages messages;
        platform::setProgramEnding([](int) { throw Ended{}; });
        auto written = std::make_shared<QByteArray>();
        rig.writeWatcher = [&form, written](int byte) {
            if (written->endsWith(QByteArray::fromHex("212105")))
                return;
            written->append(char(byte));
            if (written->endsWith(QByteArray::fromHex("212105")))
                QTimer::singleShot(0, &form, [&form] { form.windowHandle()->close(); });
        };
        rig.sim.clearLog();
        bool ended = false;
        try {
            press(form.Command2);
            press(menu(rig.ctx()).button(opener));
        } catch (const Ended &) {
            ended = true;
        }
        QVERIFY2(ended || programEnds(), "never came: the program's end");
        QVERIFY(rig.ecuHasReadAll());
        const QStringList received = rig.receivedOnce();
        const qsizetype enter = received.indexOf(QStringLiteral("21 21 05"));
        QVERIFY(enter >= 0);
        QVERIFY2(received.indexOf(QStringLiteral("21 21 00"), enter) > enter, qPrintable(received.join(", ")));
        QVERIFY(rig.sim.waitUntil([&] { return atRest(rig.ecu()); }, 5000));
        QVERIFY(!messages.texts.contains(petrolNotTold(rig)));
    }

    // Every frame garbled on the live page: no frame restarts the watchdog, so the status
    // says what it says in a silence (no longer green "connected") and the stream is
    // asked for again; good frames once more turn it green.
    void garbledLineIsNoLine() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        press(rig.form->Command3);
        press(menu(ctx).button(QStringLiteral("Command16")));
        const int frames = rig.ecu().framesSent();
        QVERIFY(rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 3; }, 10000));
        QCOMPARE(ctx.status.statusTone(), StatusTone::Connected);
        QVERIFY2(rig.garbleFrames(), "a garbled frame");
        rig.sim.clearLog();
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.status.statusTone() != StatusTone::Connected; }, 5000),
                 "the status left green");
        QVERIFY(rig.sim.waitForCommand({0xAA, 0x37, 0x02}, 5000));
        QVERIFY(rig.form->page<Frame12>().isVisible());
        rig.ecu().faults.badMarkers = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.status.statusTone() == StatusTone::Connected; }, 5000),
                 "green again");
    }
};

QTEST_MAIN(TestCarStateE2E)
#include "test_carstate_e2e.moc"
