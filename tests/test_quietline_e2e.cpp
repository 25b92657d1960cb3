#include "link/linkstate.h"
#include "platform/serialport.h"
#include "platform/programend.h"
#include "shell/frame12.h"
#include "shell/testpanel.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

// A stream nobody asked for, met by the injector flow test against the simulated ECU
// with real clicks: its opener, a cylinder button and its ÇIKIŞ each stop the stream
// and go on, rather than wait for a quiet line that never comes; a stream that no stop
// ends is given up on, and the fitter told, within the wait's own bound. The main
// window's close ends the program afterwards.
namespace {

struct Ended {};

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

bool onGas(const ecusim::Engine &ecu) { return (ecu.live.fuelState & 0x20) == 0; }

// The live data page opened from TEŞHİS, taken to gas by its fuel button and left by
// its ÇIKIŞ, whose stream stop is lost on the way as the ECU hears it: the ECU is back
// on petrol with its channels restored, and streams on.
bool livePageLeftWithItsStopLost(LinkRig &rig, int stopsLost) {
    Frame12 &live = rig.form->page<Frame12>();
    press(rig.form->Command3);
    press(menu(rig.ctx()).button(QStringLiteral("Command16")));
    if (!live.isVisible() || !rig.sim.waitUntil([&] { return rig.ecu().framesSent() > 3; }, 10000))
        return false;
    press(live.Command54);
    if (!rig.sim.waitUntil([&] { return onGas(rig.ecu()) && live.Command54->isEnabled(); }, 10000))
        return false;
    rig.ecu().faults.stopsLost = stopsLost;
    rig.sim.clearLog();
    press(live.Command58);
    return rig.sim.waitForCommand({0xAA, 0x37, 0x00}, 10000) &&
           rig.sim.waitUntil([&] { return rig.ctx().link.UnsolicitedBusy == 1; }, 5000) && !live.isVisible() &&
           !onGas(rig.ecu()) && rig.ecu().busy();
}

// TEŞHİS, then ENJEKTÖR AKIŞ TESTİ: the click returns.
void openFlowTest(LinkRig &rig) {
    press(rig.form->Command3);
    press(menu(rig.ctx()).button(QStringLiteral("Command65")));
}

// The ECU begins a stream that the tool never asked for, as one that came back from a
// reset streaming: the request reaches it past everything the tool keeps of the line.
void ecuStreamsUnasked(LinkRig &rig) { rig.ctx().port.write(QByteArray("\xAA\x37\x02", 3)); }

bool closeEndsTheProgram(Form1 &form) {
    try {
        form.close();
    } catch (const Ended &) {
        return true;
    }
    return false;
}

enum MetBy { Opener, CylinderButton, Exit };

}  // namespace

class TestQuietLineE2E : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::setProgramEnding([](int) { throw Ended{}; }); }
    void cleanup() { platform::setProgramEnding({}); }

    // The road (the live page's stop lost, then the flow test's opener), and a
    // stream the ECU began by itself under a cylinder button or the exit: the stream's
    // own stop goes out after a second of it, then what the click does; the ECU ends
    // with no stream, nobody is told anything, and the main window's close ends the
    // program.
    void aStreamNobodyAskedForIsStopped_data() {
        QTest::addColumn<int>("metBy");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("the opener, after the live page's stop was lost")
            << int(Opener) << QStringList{"AA 37 00", "21 21 05", "21 21 05", "21 21 05"};
        QTest::newRow("a cylinder button") << int(CylinderButton) << QStringList{"AA 37 00", "21 21 02"};
        QTest::newRow("the panel's ÇIKIŞ") << int(Exit) << QStringList{"AA 37 00", "21 21 00"};
    }
    void aStreamNobodyAskedForIsStopped() {
        QFETCH(int, metBy);
        QFETCH(QStringList, sent);
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.form->show();
        TestPanel &panel = rig.form->page<TestPanel>();
        Messages messages;
        if (metBy == Opener) {
            // The exit itself may already have met the stream running on and stopped it
            // with a stop of its own (how soon depends on the machine's pace): the stream
            // then begins again unasked, as the opener must meet one.
            const bool ranOn = livePageLeftWithItsStopLost(rig, 1);
            if (!ranOn) {
                QVERIFY(!rig.form->page<Frame12>().isVisible() && !onGas(rig.ecu()));
                ecuStreamsUnasked(rig);
                QVERIFY(rig.sim.waitUntil([&] { return rig.ctx().link.UnsolicitedBusy == 1; }, 5000));
            }
        } else {
            openFlowTest(rig);
            QVERIFY(panel.isVisible());
            QVERIFY(rig.settle());
            ecuStreamsUnasked(rig);
            QVERIFY(rig.sim.waitUntil([&] { return rig.ctx().link.UnsolicitedBusy == 1; }, 5000));
        }
        rig.sim.clearLog();
        switch (metBy) {
        case Opener: openFlowTest(rig); break;
        case CylinderButton: press(panel.Command64[0]); break;
        case Exit: press(panel.Command46); break;
        }
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(rig.received(), sent);
        QVERIFY(!rig.ecu().busy());
        QCOMPARE(messages.texts, QStringList{});
        QCOMPARE(panel.isVisible(), metBy != Exit);
        QCOMPARE(rig.ecu().channels.mode, metBy != Exit);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{metBy == CylinderButton, false, false,
                                                               metBy == CylinderButton}));
        if (metBy == CylinderButton) {
            press(panel.Command64[0]);
            QVERIFY(rig.ecuHasReadAll());
            QVERIFY(rig.ecu().channels.gas == (std::array<bool, 4>{}));
        }
        if (metBy != Exit) {
            // The panel's ÇIKIŞ takes the ECU out of channel mode.
            rig.sim.clearLog();
            press(panel.Command46);
            QVERIFY(!panel.isVisible());
            QVERIFY(rig.ecuHasReadAll());
            QCOMPARE(rig.received(), QStringList{"21 21 00"});
            QVERIFY(!rig.ecu().channels.mode);
        }
        // No stream showed the flow test's way back heard: it is owed, quietly, and the
        // program's end pays it.
        rig.sim.clearLog();
        QVERIFY2(closeEndsTheProgram(*rig.form), "the main window's close");
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(rig.received(), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"}));
        QCOMPARE(messages.texts, QStringList{});
    }

    // An ECU that hears none of the stops (or another device chattering where it was):
    // the opener stops the stream once a second and gives up within its bound, telling
    // the fitter that no valid answer comes from the ECU; the panel does not open, no
    // channel command goes out, the TEŞHİS column is where the fitter was, and the main
    // window's close still ends the program.
    void aStreamNoStopEndsIsGivenUp() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.form->show();
        Context &ctx = rig.ctx();
        TestPanel &panel = rig.form->page<TestPanel>();
        Messages messages;
        QVERIFY2(livePageLeftWithItsStopLost(rig, -1), "the live page left, its stop lost");
        rig.sim.clearLog();
        testclock::Stopwatch opening;
        openFlowTest(rig);
        // Gives up by its own bound; the upper limit leaves a busy machine's slip aside.
        QVERIFY2(opening.toolMs() >= 9000 && opening.toolMs() < 20000, qPrintable(QString::number(opening.toolMs())));
        QVERIFY(!panel.isVisible());
        QVERIFY(menu(ctx).button(QStringLiteral("Command65"))->isVisible());
        QCOMPARE(panel.FlowTestActive, 0);
        QVERIFY(rig.ecuHasReadAll());
        const QStringList received = rig.received();
        QVERIFY2(received.size() >= 5, qPrintable(received.join(QStringLiteral(", "))));
        // Stops, and the way back the car is owed once a stream runs on past its stop
        // (when that shows depends on the machine's pace): no channel command of the test.
        const QStringList stopsAndWayBack{"AA 37 00", "16 16 0F", "21 21 0A", "21 21 00"};
        for (const QString &message : received)
            QVERIFY2(stopsAndWayBack.contains(message), qPrintable(received.join(QStringLiteral(", "))));
        QVERIFY(received.count(QStringLiteral("AA 37 00")) >= 5);
        QVERIFY(rig.ecu().busy());
        QVERIFY(form2(ctx).isVisible());
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        QCOMPARE(rig.form->Text1[0]->text(), QStringLiteral("T43"));
        // A busy machine reads the exit's frames late, so none of them confirmed its return
        // to petrol, and the stream ran on past the stop: the exit told once that the car
        // may be on gas. Nothing else is told.
        const QStringList exitsWord{ui::text(ui::Msg::PetrolNotTold, ctx.texts.LangIndex)};
        QVERIFY2(messages.texts.isEmpty() || messages.texts == exitsWord, qPrintable(messages.texts.join(QStringLiteral(" | "))));

        rig.sim.clearLog();
        QVERIFY2(closeEndsTheProgram(*rig.form), "the main window's close");
        QVERIFY(rig.ecuHasReadAll());
        // The end leaves the channel mode the fuel button asked for; the stream still
        // runs on past its stop, so the car is taken back whole before the last stop
        // (first of all when the exit already owed it).
        const QStringList atTheEnd = rig.received();
        QVERIFY2(atTheEnd.contains(QStringLiteral("21 21 00")) && atTheEnd.endsWith(QStringLiteral("AA 37 00")) &&
                     atTheEnd.contains(QStringLiteral("16 16 0F")),
                 qPrintable(atTheEnd.join(QStringLiteral(", "))));
        for (const QString &message : atTheEnd)
            QVERIFY2(stopsAndWayBack.contains(message), qPrintable(atTheEnd.join(QStringLiteral(", "))));
    }

    // The panel's ÇIKIŞ into a stream that no stop ends: the panel goes, and after the
    // wait's bound the fitter is told the ECU could not be reached; nothing more goes
    // into the line, and the channel mode's end is owed. Once the ECU hears again, the
    // next opener stops the stream and pays what is owed before its own channel mode.
    void anExitIntoAStreamNoStopEndsIsOwed_data() {
        QTest::addColumn<bool>("runsLate");
        QTest::newRow("on time") << false;
        // Now and then the whole program stands still a while, the simulated ECU with
        // it, as on a busy machine: the quiet timer then runs out before the input that
        // came meanwhile is read.
        QTest::newRow("a machine that runs late") << true;
    }
    void anExitIntoAStreamNoStopEndsIsOwed() {
        QFETCH(bool, runsLate);
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.form->show();
        Context &ctx = rig.ctx();
        TestPanel &panel = rig.form->page<TestPanel>();
        Messages messages;
        openFlowTest(rig);
        QVERIFY(panel.isVisible());
        QVERIFY(rig.settle());
        rig.ecu().faults.stopsLost = -1;
        ecuStreamsUnasked(rig);
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.UnsolicitedBusy == 1; }, 5000));
        rig.sim.clearLog();
        {
            std::optional<testclock::StandStill> late;
            if (runsLate)
                late.emplace(700, 600, testclock::StandStill::Repeatedly);
            press(panel.Command46);
        }
        QVERIFY(!panel.isVisible());
        QCOMPARE(panel.FlowTestActive, 0);
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        QVERIFY(rig.ecuHasReadAll());
        const QStringList stops = rig.received();
        QVERIFY2(!stops.isEmpty() && stops.count(QStringLiteral("AA 37 00")) == stops.size(),
                 qPrintable(stops.join(QStringLiteral(", "))));
        QVERIFY(rig.ecu().channels.mode);
        QCOMPARE(messages.texts, QStringList{});

        rig.ecu().faults.stopsLost = 0;
        press(form2(ctx).Command4);
        rig.sim.clearLog();
        openFlowTest(rig);
        QVERIFY(panel.isVisible());
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(rig.received(), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00", "21 21 05",
                                              "21 21 05", "21 21 05"}));
        QVERIFY(!ctx.link.Car.PetrolReturnDue);
        QVERIFY(!rig.ecu().busy());
        QCOMPARE(messages.texts, QStringList{});
    }
};

QTEST_MAIN(TestQuietLineE2E)
#include "test_quietline_e2e.moc"
