#include "calibration/form7.h"
#include "calibration/frame11.h"
#include "calibration/frame13.h"
#include "calibration/frame30.h"
#include "link/linkstate.h"
#include "link/sequences.h"
#include "platform/programend.h"
#include "settings/userfilespage.h"
#include "shell/frame12.h"
#include "shell/testpanel.h"
#include "support/enrichmentecu.h"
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
#include <QRegularExpression>
#include <QTest>

// Heard means the ECU showed it, pressed with real clicks against the simulated ECU: an
// exit whose stop the stream outran over a one-way line is told and owed; what went out
// without frames is owed, and the first exchange of any kind pays it, whether the ECU
// streams or is quiet; a debt is cleared only once its payment is shown heard; the
// program's end does not wait to judge an exit whose way back it sends anyway.
namespace {

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

void choose(QRadioButton *choice) {
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(choice->height() / 2, choice->height() / 2));
}

enum DrivingPage { EnrichmentEditorPage, RoadPage, ManualCalibrationPage };

QWidget &pageOf(LinkRig &rig, DrivingPage page) {
    switch (page) {
    case EnrichmentEditorPage: return rig.form->page<Form7>();
    case RoadPage: return rig.form->page<Frame13>();
    case ManualCalibrationPage: break;
    }
    return rig.form->page<Frame30>();
}

// AYARLAR, then the page's opener; its frames come.
bool openPage(LinkRig &rig, DrivingPage page) {
    const char *opener = page == EnrichmentEditorPage ? "Command21" : page == RoadPage ? "Command11" : "Command10";
    press(rig.form->Command2);
    press(menu(rig.ctx()).button(QString::fromLatin1(opener)));
    const int frames = rig.ecu().framesSent();
    return pageOf(rig, page).isVisible() &&
           rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 3; }, 10000);
}

bool leavePage(LinkRig &rig, DrivingPage page) {
    switch (page) {
    case EnrichmentEditorPage: press(rig.form->page<Form7>().Command1); break;
    case RoadPage: press(rig.form->page<Frame13>().Command66); break;
    case ManualCalibrationPage: press(rig.form->page<Frame11>().Command29); break;
    }
    return rig.sim.waitUntil([&] { return !pageOf(rig, page).isVisible(); }, 10000);
}

// TEŞHİS → VERİ DENETLEME, until the page shows.
bool openLivePage(LinkRig &rig) {
    press(rig.form->Command3);
    press(menu(rig.ctx()).button(QStringLiteral("Command16")));
    return rig.sim.waitUntil([&] { return rig.form->page<Frame12>().isVisible(); }, 15000);
}

// TEŞHİS → the component test, the electrovalve, TEST: the series of pulses.
bool electrovalveSeries(LinkRig &rig) {
    press(rig.form->Command3);
    press(menu(rig.ctx()).button(QStringLiteral("Command17")));
    TestPanel &panel = rig.form->page<TestPanel>();
    if (!panel.isVisible())
        return false;
    choose(panel.Option9[1]);
    press(panel.Command38);
    return rig.sim.waitUntil([&] { return panel.Command38->isEnabled(); }, 15000) && rig.ecuHasReadAll();
}

// The main row's ÇIKIŞ, the program's end watched rather than carried out.
bool programEnded(LinkRig &rig) {
    platform::setProgramEnding([](int) { throw Ended{}; });
    bool ended = false;
    try {
        rig.form->exitProgram();
    } catch (const Ended &) {
        ended = true;
    }
    platform::setProgramEnding({});
    return ended && rig.ecuHasReadAll();
}

QStringList times(const QString &message, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << message;
    return out;
}

const QStringList WayBack{"16 16 0F", "21 21 0A", "21 21 00"};

}  // namespace

class TestHeardE2E : public QObject {
    Q_OBJECT

    QString petrolNotTold(LinkRig &rig) { return ui::text(ui::Msg::PetrolNotTold, rig.ctx().texts.LangIndex); }

private slots:
    void cleanup() { platform::setProgramEnding({}); }

    // A calibration page left over an adapter whose send side failed while the ECU's
    // frames keep coming: the exit's chain and its stop are lost, and the stream runs on
    // past its stop, so the exit was not heard whatever the frames say of the fuel. The
    // way back goes once more, the stream runs on again: the fitter is told once, the
    // return owed. Once the ECU hears, the next opener pays it before anything else, and
    // the ECU ends on petrol out of channel mode.
    void aOneWayLineOnTheCalibrationPages_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("gas");
        QTest::newRow("the enrichment editor's KAPAT after its fuel button") << int(EnrichmentEditorPage) << true;
        QTest::newRow("the manual page's ÇIKIŞ") << int(ManualCalibrationPage) << false;
        QTest::newRow("the road page's ÇIKIŞ") << int(RoadPage) << false;
    }
    void aOneWayLineOnTheCalibrationPages() {
        QFETCH(int, page);
        QFETCH(bool, gas);
        const DrivingPage thePage = DrivingPage(page);
        LinkRig rig;
        if (thePage == EnrichmentEditorPage)
            extendedEcu(rig);
        if (thePage == ManualCalibrationPage)
            referencePair(rig);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(openPage(rig, thePage), "the page and its frames");
        if (gas) {
            Form7 &editor = rig.form->page<Form7>();
            press(editor.Command7);
            QVERIFY2(rig.sim.waitUntil([&] { return onGas(rig.ecu()) && editor.Command7->isEnabled(); }, 10000),
                     "the engine on gas");
        }
        Messages messages;
        rig.sim.clearLog();
        rig.ecu().deafen(3'600'000, rig.sim.nowMs());
        QVERIFY2(leavePage(rig, thePage), "the page left");
        if (thePage == RoadPage)
            press(rig.form->page<UserFilesPage>().Command27);
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QCOMPARE(rig.received(), QStringList{});
        QVERIFY(rig.ecu().channels.mode && rig.ecu().busy());
        QCOMPARE(onGas(rig.ecu()), gas);

        rig.ecu().deafen(0, rig.sim.nowMs());
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.UnsolicitedBusy == 1; }, 5000), "the stream running on");
        rig.sim.clearLog();
        QVERIFY2(openLivePage(rig), "the live data page opened");
        const QStringList received = rig.receivedOnce();
        QCOMPARE(received.mid(0, 4), WayBack + QStringList{"AA 4D 00"});
        QVERIFY(!onGas(rig.ecu()) && !rig.ecu().channels.mode);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
    }

    // The flow test's pair 1-4 on gas, then the adapter's send side fails: the pair's
    // return and ÇIKIŞ go out, unheard, and no stream runs to show it. What no frame
    // showed is owed, quietly; the program's end, once the line is good again, takes the
    // car back to petrol, restores its cylinders and leaves channel mode.
    void bCommandsSentWithoutFramesAreOwed() {
        LinkRig rig;
        rig.ecu().setVersionCode(2);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        press(rig.form->Command3);
        press(menu(ctx).button(QStringLiteral("Command65")));
        TestPanel &panel = rig.form->page<TestPanel>();
        QVERIFY2(rig.sim.waitUntil([&] { return panel.isVisible() && panel.FlowTestActive == 1; }, 15000),
                 "the flow test open");
        press(panel.Command64[0]);
        QVERIFY2(rig.sim.waitUntil([&] { return rig.ecu().channels.gas[0] && rig.ecu().channels.gas[3]; }, 10000),
                 "cylinders 1 and 4 on gas");
        Messages messages;
        rig.ecu().deafen(3'600'000, rig.sim.nowMs());
        press(panel.Command64[0]);
        press(panel.Command46);
        QVERIFY(!panel.isVisible());
        QVERIFY(rig.ecuHasReadAll());
        QVERIFY(rig.ecu().channels.mode && rig.ecu().channels.gas[0] && rig.ecu().channels.gas[3]);
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QCOMPARE(messages.texts, QStringList{});

        rig.ecu().deafen(0, rig.sim.nowMs());
        rig.sim.clearLog();
        QVERIFY(programEnded(rig));
        QCOMPARE(rig.received(), WayBack + QStringList{"AA 37 00"});
        QVERIFY(atRest(rig.ecu()));
        QCOMPARE(messages.texts, QStringList{});
    }

    // The live page left on gas into a garble: told, owed; the ECU heard the way back
    // (it garbles, it hears) and is quiet once its frames are good again. The
    // electrovalve test is the next exchange: the return owed goes first, without
    // waiting for frames that will not come, then the 14 pulses; it is paid once only.
    void cADebtIsPaidFirstOnAQuietLine() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(livePageOnGas(rig), "the live page on gas");
        Messages messages;
        QVERIFY2(rig.garbleFrames(), "a garbled frame");
        press(rig.form->page<Frame12>().Command58);
        QVERIFY(!rig.form->page<Frame12>().isVisible());
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QVERIFY(rig.settle());
        rig.ecu().faults.badMarkers = 0;
        QVERIFY(!rig.ecu().busy());

        rig.sim.clearLog();
        QVERIFY2(electrovalveSeries(rig), "the series");
        QCOMPARE(rig.received(), WayBack + times(QStringLiteral("19 70 05"), 14));
        QVERIFY(atRest(rig.ecu()));
        QCOMPARE(messages.texts, (QStringList{petrolNotTold(rig), "T5"}));
    }

    // A return owed (the live page left on gas while the ECU was cut from the line), the
    // ECU streaming again, and the adapter pulled as the payment goes out: the payment
    // was not heard, so the debt stands. Found again, the ECU is taken back first, and the
    // electrovalve test's pulses then go to a car on petrol.
    void cAPullDuringThePaymentKeepsItOwed() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(livePageOnGas(rig), "the live page on gas");
        Messages messages;
        rig.ecu().cut(3'600'000, rig.sim.nowMs());
        QTest::qWait(testclock::wallMs(150));
        press(rig.form->page<Frame12>().Command58);
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        QVERIFY(rig.ecuHasReadAll());
        rig.ecu().cut(0, rig.sim.nowMs());
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.UnsolicitedBusy == 1; }, 5000), "the stream running on");

        // The electrovalve test: the payment's first command is the last the adapter
        // takes.
        press(rig.form->Command3);
        press(menu(ctx).button(QStringLiteral("Command17")));
        TestPanel &panel = rig.form->page<TestPanel>();
        QVERIFY(panel.isVisible());
        choose(panel.Option9[1]);
        bool pulled = false;
        QByteArray written;
        rig.writeWatcher = [&](int byte) {
            written.append(char(byte));
            if (!pulled && written.endsWith(QByteArray::fromHex("16160F"))) {
                pulled = true;
                rig.sim.unplug();
            }
        };
        press(panel.Command38);
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.EcuConnected == 0; }, 5000), "the adapter pulled");
        rig.writeWatcher = nullptr;
        QVERIFY(pulled);
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QVERIFY(onGas(rig.ecu()) && rig.ecu().channels.mode);

        QVERIFY2(rig.sim.waitUntil([&] { return panel.Command38->isEnabled(); }, 15000), "the series given up");
        QVERIFY(returnToPay(ctx.link.Car));
        // Plugged in again: the search's probe finds the ECU, and its first frame pays.
        QVERIFY2(rig.sim.plugIn(), qPrintable(rig.sim.errorString()));
        rig.sim.clearLog();
        QVERIFY(rig.connect());
        QCOMPARE(rig.receivedOnce().mid(0, 4), QStringList{"AA 37 02"} + WayBack);
        QVERIFY(!onGas(rig.ecu()) && !rig.ecu().channels.mode);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        QCOMPARE(messages.texts.count(petrolNotTold(rig)), 1);
    }

    // The program's end from the live page on gas over an adapter that hands the ECU's
    // bytes on in bursts: the end sends the way back from the car's record anyway, so it
    // does not wait for the stream's end to judge the page's exit. The end's own stop
    // follows the exit's well within a stopping stream's second, the ECU ends at rest,
    // and nothing is told.
    void dTheProgramsEndOverBurstsDoesNotWaitToJudge_data() {
        QTest::addColumn<int>("burstMs");
        QTest::newRow("16 ms bursts") << 16;
        QTest::newRow("40 ms bursts") << 40;
    }
    void dTheProgramsEndOverBurstsDoesNotWaitToJudge() {
        QFETCH(int, burstMs);
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.form->show();
        QVERIFY2(livePageOnGas(rig), "the live page on gas");
        rig.sim.setBurstMs(burstMs);
        QTest::qWait(testclock::wallMs(200));
        Messages messages;
        rig.sim.clearLog();
        QVERIFY(programEnded(rig));
        QVERIFY(rig.sim.waitUntil([&] { return atRest(rig.ecu()); }, 5000));
        QList<qint64> stops;
        for (const ecusim::Received &message : rig.sim.log())
            if (message.text() == QLatin1String("AA 37 00"))
                stops << message.ms;
        QVERIFY(stops.size() >= 2);
        QVERIFY2(stops.last() - stops.first() < StoppingStreamMs,
                 qPrintable(QString::number(stops.last() - stops.first())));
        QCOMPARE(messages.texts, QStringList{});
        QCOMPARE(rig.received().mid(0, 2), (QStringList{"16 16 0F", "21 21 0A"}));
    }

    // The road page's ÇIKIŞ over a one-way line: told once, owed, the ECU still in
    // channel mode with its stream running on. The line good again, SAVE on the page the
    // exit opened: the way back goes before anything else, and the blocks are written
    // into an ECU on petrol out of channel mode; the save succeeds, the debt is cleared,
    // and nothing more is told.
    void eASaveAfterAOneWayExitWritesOnceTheWayBackIsPaid() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(openPage(rig, RoadPage), "the road page and its frames");
        Messages messages;
        rig.ecu().deafen(3'600'000, rig.sim.nowMs());
        QVERIFY2(leavePage(rig, RoadPage), "the page left");
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QVERIFY(rig.ecu().channels.mode && rig.ecu().busy());
        QVERIFY(rig.form->page<UserFilesPage>().isVisible());

        rig.ecu().deafen(0, rig.sim.nowMs());
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.UnsolicitedBusy == 1; }, 5000), "the stream running on");
        QStringList writtenInto;
        const ecusim::Engine &ecu = rig.ecu();
        rig.writeWatcher = [&, bytes = QByteArray()](int byte) mutable {
            bytes.append(char(byte));
            if (bytes.endsWith(QByteArray::fromHex("464202")))
                writtenInto << QStringLiteral("%1, channel mode %2")
                                   .arg((ecu.live.fuelState & 0x20) ? "petrol" : "gas", ecu.channels.mode ? "on" : "off");
        };
        rig.sim.clearLog();
        saveUnderFixedNames(ctx);
        rig.writeWatcher = nullptr;
        const QStringList received = rig.received();
        const qsizetype wayBack = received.indexOf(QStringLiteral("16 16 0F"));
        const qsizetype firstRead = received.indexOf(QRegularExpression("(AA 58|AA 42|46) .*"));
        QVERIFY2(wayBack >= 0 && wayBack < firstRead &&
                     received.mid(wayBack, 3) == (QStringList{"16 16 0F", "21 21 0A", "21 21 00"}),
                 qPrintable(received.join(", ")));
        QCOMPARE(writtenInto, QStringList{"petrol, channel mode off"});
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QVERIFY(!ctx.link.Car.PetrolReturnDue);
        QVERIFY(atRest(rig.ecu()));
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
    }
};

QTEST_MAIN(TestHeardE2E)
#include "test_heard_e2e.moc"
