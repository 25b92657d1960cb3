#include "calibration/enrichment.h"
#include "calibration/frame11.h"
#include "calibration/frame13.h"
#include "calibration/frame30.h"
#include "calibration/form7.h"
#include "link/linkstate.h"
#include "link/sequences.h"
#include "platform/programend.h"
#include "settings/userfilespage.h"
#include "shell/frame12.h"
#include "support/enrichmentecu.h"
#include "support/drivencar.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

// Told and owed, pressed with real clicks against the simulated ECU: a page that drives
// the car, left while the ECU cannot hear it (the adapter pulled, the ECU cut from the
// line with the port open, every frame garbled), tells the fitter once that the car may
// still be on gas and owes the return; the first exchange once the ECU answers pays it
// before anything else, stopping a stream nobody asked for rather than waiting on it.
// An exit the ECU heard tells nothing and owes nothing, whatever happens to the link
// afterwards.
namespace {

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

enum DrivingPage { EnrichmentEditorPage, LiveDataPage, RoadPage, ManualCalibrationPage };
enum Fault { AdapterPulled, CutFromTheLine, Garbled };

// Cut until the test lets it answer again: a cut that ran out by itself could end inside
// an exit a busy machine made slow, and the ECU would hear what the test means it not to.
constexpr int CutMs = 3'600'000;

QWidget &pageOf(LinkRig &rig, DrivingPage page) {
    switch (page) {
    case EnrichmentEditorPage:
        return rig.form->page<Form7>();
    case LiveDataPage:
        return rig.form->page<Frame12>();
    case RoadPage:
        return rig.form->page<Frame13>();
    case ManualCalibrationPage:
        break;
    }
    return rig.form->page<Frame30>();
}

// The main row's button, then the column's: AYARLAR or TEŞHİS.
bool openPage(LinkRig &rig, DrivingPage page) {
    QPushButton *row = page == LiveDataPage ? rig.form->Command3 : rig.form->Command2;
    const char *opener = page == EnrichmentEditorPage ? "Command21"
                         : page == LiveDataPage   ? "Command16"
                         : page == RoadPage       ? "Command11"
                                                  : "Command10";
    press(row);
    press(menu(rig.ctx()).button(QString::fromLatin1(opener)));
    const int frames = rig.ecu().framesSent();
    return pageOf(rig, page).isVisible() &&
           rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 3; }, 10000);
}

// The page's fuel button: the engine on gas.
bool toGas(LinkRig &rig, DrivingPage page) {
    if (page == EnrichmentEditorPage) {
        Form7 &editor = rig.form->page<Form7>();
        press(editor.Command7);
        return rig.sim.waitUntil([&] { return onGas(rig.ecu()) && editor.Command7->isEnabled(); }, 10000);
    }
    Frame12 &live = rig.form->page<Frame12>();
    press(live.Command54);
    return rig.sim.waitUntil(
        [&] { return onGas(rig.ecu()) && !live.FuelButtonOnPetrol && live.Command54->isEnabled(); }, 10000);
}

bool applyFault(LinkRig &rig, Fault fault) {
    rig.sim.clearLog();
    switch (fault) {
    case AdapterPulled:
        rig.sim.unplug();
        return rig.sim.waitUntil([&] { return rig.ctx().link.EcuConnected == 0; }, 5000);
    case CutFromTheLine:
        rig.ecu().cut(CutMs, rig.sim.nowMs());
        break;
    case Garbled:
        // Until the tool meets a garbled frame, good ones made before the fault may still
        // be on their way to it (a busy machine), and would carry the exit.
        if (!rig.garbleFrames())
            return false;
        break;
    }
    // A frame or two of it.
    QTest::qWait(testclock::wallMs(150));
    return true;
}

// The page's exit: its own button, or the window system's close for the editor.
bool leavePage(LinkRig &rig, DrivingPage page, bool byWindowClose) {
    switch (page) {
    case EnrichmentEditorPage:
        if (byWindowClose)
            rig.form->page<Form7>().close();
        else
            press(rig.form->page<Form7>().Command1);
        break;
    case LiveDataPage:
        press(rig.form->page<Frame12>().Command58);
        break;
    case RoadPage:
        press(rig.form->page<Frame13>().Command66);
        break;
    case ManualCalibrationPage:
        press(rig.form->page<Frame11>().Command29);
        break;
    }
    return rig.sim.waitUntil([&] { return !pageOf(rig, page).isVisible(); }, 10000);
}

// The fault over: the adapter plugged in again, the cut ended with the ECU's stream
// running on, the frames good again.
bool endFault(LinkRig &rig, Fault fault) {
    switch (fault) {
    case AdapterPulled:
        return rig.sim.plugIn();
    case CutFromTheLine:
        // What went out into the cut is read (and lost) first.
        if (!rig.ecuHasReadAll())
            return false;
        rig.ecu().cut(0, rig.sim.nowMs());
        return rig.sim.waitUntil([&] { return rig.ctx().link.UnsolicitedBusy == 1; }, 5000);
    case Garbled:
        rig.ecu().faults.badMarkers = 0;
        return true;
    }
    return false;
}

bool onPetrolOutOfChannelMode(const ecusim::Engine &ecu) {
    return !ecu.channels.mode && ecu.channels.gas == std::array<bool, 4>{} && !onGas(ecu);
}

// The exit's chain as written without frames: back to petrol, the channels restored,
// channel mode left (not by the live page, as its own exit does not), the stream stopped.
QStringList chainWithoutFrames(DrivingPage page) {
    if (page == LiveDataPage)
        return {"16 16 0F", "21 21 0A", "AA 37 00"};
    return {"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"};
}

// What the ECU received, without the watchdog's requests for the stream: every frame
// garbled is as a silence, in which the watchdog asks for the stream again.
QStringList withoutStreamRequests(QStringList received) {
    received.removeAll(QStringLiteral("AA 37 02"));
    received.removeAll(QStringLiteral("AA 4D 02"));
    return received;
}

// What the ECU receives first once it answers again: the search's probe, whose first
// good frame pays the return; over a line that stayed open, the return is paid before
// the petrol switch asks for its stream, and a stream nobody asked for is stopped with
// its own stop once paid.
QStringList paidFirst(DrivingPage page, Fault fault) {
    const QStringList paid{"16 16 0F", "21 21 0A", "21 21 00"};
    switch (fault) {
    case CutFromTheLine:
        return paid + QStringList{page == LiveDataPage ? "AA 37 00" : "AA 4D 00", "AA 37 02"};
    case Garbled:
        return paid + QStringList{"AA 37 02"};
    case AdapterPulled:
        break;
    }
    return QStringList{"AA 37 02"} + paid;
}

}  // namespace

class TestToldAndOwedE2E : public QObject {
    Q_OBJECT

    QString petrolNotTold(LinkRig &rig) { return ui::text(ui::Msg::PetrolNotTold, rig.ctx().texts.LangIndex); }

    void addFault(const char *name, DrivingPage page, bool gas, Fault fault, bool byWindowClose = false) {
        QTest::newRow(name) << int(page) << gas << int(fault) << byWindowClose;
    }

    // A page left while the ECU cannot hear it: told once, owed; the ECU heard nothing
    // (cut), or heard the chain sent without frames (garbled); once it answers, TEŞHİS →
    // VERİ DENETLEME takes it back to petrol and out of channel mode before anything
    // else, and the live data page opens.
    void leftUnheard() {
        QFETCH(int, page);
        QFETCH(bool, gas);
        QFETCH(int, fault);
        QFETCH(bool, byWindowClose);
        const DrivingPage thePage = DrivingPage(page);
        const Fault theFault = Fault(fault);
        LinkRig rig;
        if (thePage == EnrichmentEditorPage)
            extendedEcu(rig);
        if (thePage == ManualCalibrationPage)
            referencePair(rig);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(openPage(rig, thePage), "the page and its frames");
        if (gas)
            QVERIFY2(toGas(rig, thePage), "the engine on gas");
        QVERIFY(rig.ecu().channels.mode);

        Messages messages;
        QVERIFY2(applyFault(rig, theFault), "the fault");
        if (thePage == LiveDataPage && theFault == Garbled) {
            // BENZİN, then ÇIKIŞ: neither has a good frame to go out on.
            press(rig.form->page<Frame12>().Command54);
        }
        QVERIFY2(leavePage(rig, thePage, byWindowClose), "the page left");
        if (thePage == RoadPage)
            QVERIFY(rig.form->page<UserFilesPage>().isVisible());
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        if (theFault == CutFromTheLine) {
            QCOMPARE(rig.received(), QStringList{});
        } else if (theFault == Garbled) {
            // An ECU that hears but garbles is still taken back, as far as the exit goes.
            QVERIFY(rig.settle());
            QCOMPARE(withoutStreamRequests(rig.received()), chainWithoutFrames(thePage));
            QVERIFY(!onGas(rig.ecu()));
            QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
            QCOMPARE(rig.ecu().channels.mode, thePage == LiveDataPage);
            QVERIFY(!rig.ecu().busy());
        }
        if (thePage == RoadPage)
            press(rig.form->page<UserFilesPage>().Command27);

        QVERIFY2(endFault(rig, theFault), "the fault over");
        if (theFault == CutFromTheLine) {
            // Its own state ran on: the stream it was never told to stop, on gas if it was.
            QVERIFY(rig.ecu().busy());
            QVERIFY(rig.ecu().channels.mode);
            QCOMPARE(onGas(rig.ecu()), gas);
        }
        const bool paidInTheGarble = theFault == Garbled && (ctx.link.Car.ReturnPaid || !ctx.link.Car.PetrolReturnDue);
        rig.sim.clearLog();
        press(rig.form->Command3);
        press(menu(ctx).button(QStringLiteral("Command16")));
        QVERIFY2(rig.sim.waitUntil([&] { return rig.form->page<Frame12>().isVisible(); }, 15000),
                 "the live data page opened");
        const QStringList received = rig.receivedOnce();
        // A silence the garble began may have had a search find the ECU: its probe's
        // first frame pays then.
        const QStringList first = theFault == Garbled && received.value(0) == QLatin1String("AA 37 02")
                                      ? paidFirst(thePage, AdapterPulled)
                                      : paidFirst(thePage, theFault);
        // An ECU that garbles hears: the first exchange during the garble (the
        // watchdog's request for the stream) may have paid already.
        if (!paidInTheGarble)
            QCOMPARE(received.mid(0, first.size()), first);
        QVERIFY(onPetrolOutOfChannelMode(rig.ecu()));
        QVERIFY(!ctx.link.Car.PetrolReturnDue);
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
    }

private slots:
    // The enrichment editor (version 62, the 50-word block), left by KAPAT or the
    // window's close, on gas by its own fuel button or on petrol.
    void enrichmentEditorLeftUnheard_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("gas");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("byWindowClose");
        addFault("on gas, adapter pulled, KAPAT", EnrichmentEditorPage, true, AdapterPulled);
        addFault("on gas, adapter pulled, X", EnrichmentEditorPage, true, AdapterPulled, true);
        addFault("on petrol, adapter pulled, KAPAT", EnrichmentEditorPage, false, AdapterPulled);
        addFault("on gas, cut from the line, KAPAT", EnrichmentEditorPage, true, CutFromTheLine);
        addFault("on gas, cut from the line, X", EnrichmentEditorPage, true, CutFromTheLine, true);
        addFault("on petrol, cut from the line, X", EnrichmentEditorPage, false, CutFromTheLine, true);
        addFault("on gas, garbled, KAPAT", EnrichmentEditorPage, true, Garbled);
        addFault("on gas, garbled, X", EnrichmentEditorPage, true, Garbled, true);
    }
    void enrichmentEditorLeftUnheard() { leftUnheard(); }

    // The live data page on gas by GAZ; garbled, BENZİN is pressed before ÇIKIŞ.
    void liveDataPageLeftUnheard_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("gas");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("byWindowClose");
        addFault("on gas, cut from the line", LiveDataPage, true, CutFromTheLine);
        addFault("on gas, garbled, BENZİN", LiveDataPage, true, Garbled);
    }
    void liveDataPageLeftUnheard() { leftUnheard(); }

    // The road page's ÇIK and the manual calibration's exit, in channel mode.
    void calibrationPagesLeftUnheard_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("gas");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("byWindowClose");
        addFault("road page, cut from the line", RoadPage, false, CutFromTheLine);
        addFault("road page, garbled", RoadPage, false, Garbled);
        addFault("manual calibration, cut from the line", ManualCalibrationPage, false, CutFromTheLine);
        addFault("manual calibration, garbled", ManualCalibrationPage, false, Garbled);
    }
    void calibrationPagesLeftUnheard() { leftUnheard(); }

    // The program ended (the main row's ÇIKIŞ) while the ECU cannot hear it, the page
    // open: it leaves as the page's own exit would, and says so before it goes.
    void programEndedUnheard_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("fault");
        QTest::newRow("live data page on gas, cut from the line") << int(LiveDataPage) << int(CutFromTheLine);
        QTest::newRow("live data page on gas, garbled") << int(LiveDataPage) << int(Garbled);
        QTest::newRow("road page, cut from the line") << int(RoadPage) << int(CutFromTheLine);
        QTest::newRow("manual calibration, garbled") << int(ManualCalibrationPage) << int(Garbled);
    }
    void programEndedUnheard() {
        QFETCH(int, page);
        QFETCH(int, fault);
        const DrivingPage thePage = DrivingPage(page);
        LinkRig rig;
        if (thePage == ManualCalibrationPage)
            referencePair(rig);
        QVERIFY(rig.connect());
        rig.form->show();
        QVERIFY2(openPage(rig, thePage), "the page and its frames");
        if (thePage == LiveDataPage)
            QVERIFY2(toGas(rig, thePage), "the engine on gas");

        Messages messages;
        QVERIFY2(applyFault(rig, Fault(fault)), "the fault");
        struct Ended {};
        platform::setProgramEnding([](int) { throw Ended{}; });
        bool ended = false;
        try {
            rig.form->exitProgram();
        } catch (const Ended &) {
            ended = true;
        }
        platform::setProgramEnding({});
        QVERIFY(ended);
        QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        if (fault == CutFromTheLine) {
            QCOMPARE(rig.received(), QStringList{});
        } else {
            QVERIFY(rig.settle());
            QCOMPARE(withoutStreamRequests(rig.received()).mid(0, chainWithoutFrames(thePage).size()),
                     chainWithoutFrames(thePage));
            QVERIFY(!onGas(rig.ecu()));
            QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
            QVERIFY(!rig.ecu().busy());
        }
    }

    // The 3 s an exit may wait looks the same on every page: the page leaves at once for
    // the menu or the user files page, and a wait that lasts says on the status line, in
    // light blue, that the tool waits for the ECU; then what it found. With the ECU cut
    // from the line: no valid answer, in light red, and the notice that the car may still
    // be on gas. Over a good line the status box stays green and nothing is told.
    void exitWaitLooksTheSameOnEveryPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("cut");
        QTest::newRow("live data page on gas, cut from the line") << int(LiveDataPage) << true;
        QTest::newRow("live data page on gas, good line") << int(LiveDataPage) << false;
        QTest::newRow("road page, cut from the line") << int(RoadPage) << true;
        QTest::newRow("road page, good line") << int(RoadPage) << false;
        QTest::newRow("manual calibration, cut from the line") << int(ManualCalibrationPage) << true;
        QTest::newRow("manual calibration, good line") << int(ManualCalibrationPage) << false;
    }
    void exitWaitLooksTheSameOnEveryPage() {
        QFETCH(int, page);
        QFETCH(bool, cut);
        const DrivingPage thePage = DrivingPage(page);
        LinkRig rig;
        if (thePage == ManualCalibrationPage)
            referencePair(rig);
        QVERIFY(rig.connect());
        rig.form->show();
        QVERIFY2(openPage(rig, thePage), "the page and its frames");
        if (thePage == LiveDataPage)
            QVERIFY2(toGas(rig, thePage), "the engine on gas");
        QWidget &shown = pageOf(rig, thePage);
        const auto nextShown = [&] {
            return thePage == RoadPage ? rig.form->page<UserFilesPage>().isVisible() : !rig.form->Command1->isHidden();
        };

        Messages messages;
        if (cut)
            QVERIFY2(applyFault(rig, CutFromTheLine), "the fault");
        else
            QVERIFY2(rig.sim.waitUntil([&] { return rig.form->statusTone() == StatusTone::Connected; }, 5000),
                     "the status box green");
        // What the fitter sees while the exit's click runs.
        struct Look {
            bool pageShown, nextShown;
            StatusTone tone;
            QString status;
        };
        QList<Look> looks;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            looks << Look{shown.isVisible(), nextShown(), rig.form->statusTone(), rig.form->Text1[0]->text()};
        });
        watch.start(5);
        QVERIFY2(leavePage(rig, thePage, false), "the page left");
        watch.stop();

        // The page never shows once its exit is pressed; what comes after it shows from
        // the first look on, or the hand-over's, and stays.
        const auto next = std::find_if(looks.begin(), looks.end(), [](const Look &look) { return look.nextShown; });
        QVERIFY(std::none_of(looks.begin(), looks.end(), [](const Look &look) { return look.pageShown; }));
        QVERIFY(next - looks.begin() <= 1);
        QVERIFY(std::all_of(next, looks.end(), [](const Look &look) { return look.nextShown; }));
        const auto wordShown = [&] {
            return std::any_of(next, looks.end(), [](const Look &look) {
                return look.tone == StatusTone::Searching && look.status == QStringLiteral("T42");
            });
        };
        if (cut) {
            QVERIFY(wordShown());
            QCOMPARE(rig.form->statusTone(), StatusTone::Failed);
            QCOMPARE(rig.form->Text1[0]->text(), QStringLiteral("T43"));
            QCOMPARE(messages.texts, QStringList{petrolNotTold(rig)});
        } else {
            QCOMPARE(rig.form->statusTone(), StatusTone::Connected);
            QCOMPARE(messages.texts, QStringList{});
            QVERIFY(!rig.ctx().link.Car.PetrolReturnDue);
        }
    }

    // The road page after a slope arrow: its exit chain went out and was heard, the ECU
    // is on petrol and out of channel mode. The adapter pulled then, ÇIK tells nothing
    // and owes nothing: the search that finds the ECU again only probes it.
    void roadPageLeftAfterItsChainWasHeard() {
        LinkRig rig;
        rig.ecu().data[2] = 6000;
        rig.ecu().data[3] = 16384;
        rig.ecu().data[4] = 1000;
        rig.ecu().live.rpm = 2000;
        rig.ecu().live.petrolMs = {3.0, 3.0, 3.0, 3.0};
        rig.ecu().live.mapMbar = 400;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(openPage(rig, RoadPage), "the road page and its frames");
        Frame13 &page = rig.form->page<Frame13>();
        // Both maps recorded, the arrows free.
        press(page.Command35);
        QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("petx.txt") >= 3; }, 10000),
                 "petrol points");
        rig.ecu().live.fuelState = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("gasx.txt") >= 3; }, 10000), "gas points");
        rig.ecu().live.fuelState = 0x20;
        press(page.Command35);
        QVERIFY(page.Command45[1]->isEnabled());
        rig.sim.clearLog();
        press(page.Command45[1]);
        QVERIFY2(rig.sim.waitUntil([&] { return !rig.ecu().busy(); }, 10000), "the stream stopped");
        QVERIFY(rig.settle());
        QCOMPARE(rig.received(), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}));
        QVERIFY(onPetrolOutOfChannelMode(rig.ecu()));
        // The stream's end within its stop's second shows the chain heard: the line
        // quiet a while after it.
        QTest::qWait(testclock::wallMs(StoppingStreamMs));

        Messages messages;
        rig.sim.unplug();
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.EcuConnected == 0; }, 5000), "the link lost");
        press(page.Command66);
        QVERIFY(!page.isVisible());
        QVERIFY(rig.form->page<UserFilesPage>().isVisible());
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(!ctx.link.Car.PetrolReturnDue);
        press(rig.form->page<UserFilesPage>().Command27);

        QVERIFY(rig.sim.plugIn());
        rig.sim.clearLog();
        press(rig.form->Command3);
        QCOMPARE(ctx.link.EcuConnected, 1);
        QVERIFY(rig.settle());
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
        QCOMPARE(messages.texts, QStringList{});
    }
};

QTEST_MAIN(TestToldAndOwedE2E)
#include "test_toldandowed_e2e.moc"
