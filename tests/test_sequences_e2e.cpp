#include "calibration/frame11.h"
#include "calibration/frame13.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/petrolswitch.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "settings/userfilespage.h"
#include "shell/form6.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "support/linkrig.h"
#include "support/testclock.h"
#include "support/windows.h"
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The command sequences that take many frames (a page's exit chain, the live page's fuel
// switch) against the simulated ECU, with a job posted over them by the next click, and
// with the link lost under them: the ECU receives every command of the sequence, then
// what the click asked for, and nothing is left over for the next page.
namespace {

// What runs when the next click comes.
enum Running {
    RoadPageExit,     // ÇIK of the road page: 111 → 71 → 72 → 13
    LivePageExit,     // ÇIKIŞ of the live data page off gas: 328 → 327 → 23
    LiveSwitchToGas,  // the live data page's fuel button on petrol: 330 → 331
};

// The click posted over it.
enum Posted {
    Save,            // SAVE on the user files page the road page's exit opens
    InjectionTimes,  // TESHIS → PÜSKÜRTME SÜRELERİ
    LiveDataAgain,   // TESHIS → VERI DENETLEME
    RoadPage,        // AYARLAR → YOL AYARI
    DataLogStart,    // KAYDET on the live data page
    ProgramEnd,      // ÇIKIŞ of the main row
};

struct Ended {};

// What the ECU received, without the watchdog's requests for a stream that a busy
// machine let fall silent for a while.
QStringList receivedCommands(LinkRig &rig) {
    QStringList sent = rig.received();
    sent.removeAll(QStringLiteral("AA 37 02"));
    sent.removeAll(QStringLiteral("AA 4D 02"));
    return sent;
}

bool openRoadPage(LinkRig &rig) {
    rig.form->Command2->click();
    menu(rig.ctx()).button("Command11")->click();
    return rig.form->page<Frame13>().isVisible();
}

bool openLiveDataPage(LinkRig &rig) {
    rig.form->Command3->click();
    menu(rig.ctx()).button("Command16")->click();
    return rig.form->page<Frame12>().isVisible();
}

// The page whose sequence is to run, opened with its stream running: a frame of it has
// reached the tool and armed the reception watchdog, which no request alone does.
bool openPageOf(LinkRig &rig, Running running) {
    const bool shown = running == RoadPageExit ? openRoadPage(rig) : openLiveDataPage(rig);
    Context &ctx = rig.ctx();
    return shown && rig.sim.waitUntil([&] {
        return rig.sim.engine().framesSent() > 0 && ctx.link.EchoPending == 0 && ctx.timers[Timer21Watchdog].enabled();
    });
}

void startSequence(LinkRig &rig, Running running) {
    switch (running) {
    case RoadPageExit: rig.form->page<Frame13>().Command66->click(); break;
    case LivePageExit: rig.form->page<Frame12>().Command58->click(); break;
    case LiveSwitchToGas: rig.form->page<Frame12>().Command54->click(); break;
    }
}

void post(LinkRig &rig, Posted posted, const QString &logFile) {
    Context &ctx = rig.ctx();
    switch (posted) {
    case Save: saveUnderFixedNames(ctx); break;
    case InjectionTimes: menu(ctx).button("Command55")->click(); break;
    case LiveDataAgain: menu(ctx).button("Command16")->click(); break;
    case RoadPage: openRoadPage(rig); break;
    case DataLogStart:
        platform::setFileAnswerer([logFile](const platform::FileRequest &) { return logFile; });
        rig.form->page<Frame12>().Command67->click();
        platform::setFileAnswerer({});
        break;
    case ProgramEnd:
        platform::setProgramEnding([](int) { throw Ended{}; });
        try {
            rig.form->exitProgram();
        } catch (const Ended &) {
        }
        platform::setProgramEnding({});
        break;
    }
}

}  // namespace

class TestSequencesE2E : public QObject {
    Q_OBJECT
private slots:
    // A click that posts a job of its own, or starts a transfer, while a sequence still
    // runs: the sequence goes on to its end on the frames that follow, then comes the
    // click's own. An ECU a second late only makes the click wait.
    void aPostWaitsForTheSequence_data() {
        QTest::addColumn<int>("running");
        QTest::addColumn<int>("posted");
        QTest::addColumn<int>("pauseMs");  // the ECU's frames held back from the sequence's start
        QTest::addColumn<QStringList>("sequence");  // what the ECU receives from the sequence's start
        QTest::addColumn<QString>("click");         // then the first of the click's own
        const QStringList roadExit{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"};
        const QStringList liveExit{"16 16 0F", "21 21 0A", "AA 37 00"};
        QTest::newRow("SAVE over the road page's exit") << int(RoadPageExit) << int(Save) << 0 << roadExit << "AA 37 02";
        QTest::newRow("SAVE over the road page's exit, the ECU 1 s late")
            << int(RoadPageExit) << int(Save) << 1000 << roadExit << "AA 37 02";
        QTest::newRow("injection times over the live page's exit")
            << int(LivePageExit) << int(InjectionTimes) << 0 << liveExit << "AA 37 02";
        QTest::newRow("live data over its own exit")
            << int(LivePageExit) << int(LiveDataAgain) << 0 << liveExit << "AA 37 02";
        QTest::newRow("road page over the live page's exit, the ECU 1 s late")
            << int(LivePageExit) << int(RoadPage) << 1000 << liveExit << "AA 37 02";
        QTest::newRow("the program's end over the live page's exit")
            << int(LivePageExit) << int(ProgramEnd) << 0 << liveExit << QString();
        QTest::newRow("data log over the switch to gas")
            << int(LiveSwitchToGas) << int(DataLogStart) << 0 << QStringList{"21 21 05", "16 16 01", "AA 37 00"}
            << "AA 37 02";
    }
    void aPostWaitsForTheSequence() {
        QFETCH(int, running);
        QFETCH(int, posted);
        QFETCH(int, pauseMs);
        QFETCH(QStringList, sequence);
        QFETCH(QString, click);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(openPageOf(rig, Running(running)), "the page and its stream");
        rig.sim.clearLog();
        if (pauseMs > 0)
            rig.ecu().silence(pauseMs, rig.sim.nowMs());
        startSequence(rig, Running(running));
        post(rig, Posted(posted), rig.root.path() + QStringLiteral("/log.dta"));
        // The sequence's commands, with only the watchdog's requests for a stream that
        // a busy machine let fall silent between them, then the click's own.
        const auto sequenceAndClick = [&] {
            QStringList sent = rig.receivedOnce();
            const qsizetype end = sent.indexOf(sequence.last());
            if (end < 0)
                return sent;
            QStringList got = sent.mid(0, end + 1);
            got.removeAll(QStringLiteral("AA 37 02"));
            got.removeAll(QStringLiteral("AA 4D 02"));
            const QStringList after = sent.mid(end + 1);
            if (!click.isEmpty() && !after.isEmpty())
                got << after.first();
            return got;
        };
        const QStringList expected = click.isEmpty() ? sequence : sequence + QStringList{click};
        QVERIFY2(rig.sim.waitUntil([&] { return sequenceAndClick().size() >= expected.size(); }, 20000),
                 "never came: the sequence and the click's own request");
        QCOMPARE(sequenceAndClick(), expected);
        // The sequence left nothing behind, and its end is the ECU's: out of channel mode.
        QCOMPARE(ctx.jobs.LiveExitPending, 0);
        switch (Posted(posted)) {
        case Save:
            QCOMPARE(ctx.flags.TransferFailed, 0);
            QVERIFY(!rig.ecu().channels.mode);
            break;
        case DataLogStart:
            QCOMPARE(ctx.jobs.JobCode, int(JobDataLog));
            break;
        case RoadPage:
            QCOMPARE(ctx.jobs.JobCode, int(JobRoadRecord));
            break;
        case ProgramEnd:
            QVERIFY(rig.settle());  // the stream stopped
            break;
        case InjectionTimes:
        case LiveDataAgain:
            QCOMPARE(ctx.jobs.JobCode, int(JobNone));
            QCOMPARE(ctx.link.RequestMode, int(ModeLiveStream));
            break;
        }
    }

    // The user files page that the road page's ÇIK opened, left by its ÇIKIŞ while the
    // exit chain still waits for its frames (the ECU a second late): at once, or 60 ms
    // into the wait of a SAVE pressed before it. The page's stops wait for the chain, so
    // the ECU gets the whole of it first and ends on petrol, out of channel mode, with
    // no stream.
    void theSavePageLeftUnderTheExitChain_data() {
        QTest::addColumn<bool>("duringSave");
        QTest::newRow("ÇIKIŞ at once") << false;
        QTest::newRow("ÇIKIŞ while SAVE waits") << true;
    }
    void theSavePageLeftUnderTheExitChain() {
        QFETCH(bool, duringSave);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(openPageOf(rig, RoadPageExit), "the page and its stream");
        // In channel mode since the page opened, the engine on gas.
        QVERIFY(rig.ecu().channels.mode);
        rig.ecu().live.fuelState &= ~0x20;
        rig.sim.clearLog();
        rig.ecu().silence(1000, rig.sim.nowMs());
        rig.form->page<Frame13>().Command66->click();
        UserFilesPage &files = rig.form->page<UserFilesPage>();
        QVERIFY(files.isVisible());
        const auto leave = [&] { QTest::mouseClick(files.Command27, Qt::LeftButton); };
        if (duringSave) {
            QTimer::singleShot(testclock::wallMs(60), leave);
            saveUnderFixedNames(ctx);
        } else {
            leave();
        }
        QVERIFY2(rig.sim.waitUntil([&] { return receivedCommands(rig).contains(QStringLiteral("AA 37 00")); }, 20000),
                 "never came: the page's stop");
        QVERIFY(rig.settle());
        const QStringList sent = receivedCommands(rig);
        QCOMPARE(sent.mid(0, 4), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}));
        QVERIFY(!rig.ecu().channels.mode);
        QVERIFY((rig.ecu().live.fuelState & 0x20) != 0);
        QVERIFY(!rig.ecu().busy());
    }

    // A page's stop ends what the page left waiting: the fuel button's switch to gas,
    // pressed just before ÇIKIŞ, is dropped, for the exit puts every cylinder back on
    // petrol; the ECU never goes on gas.
    void aStopDropsASwitchWaitingForItsFrame() {
        LinkRig rig;
        // The pair 1.00 / 1.00 ms at 3.00 ms, which the manual page's sliders hold.
        auto &data = rig.ecu().data;
        data[0] = data[3] = 16384;
        data[1] = data[4] = 2000;
        data[2] = 6000;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        rig.form->Command2->click();
        menu(ctx).button("Command10")->click();
        Frame11 &panel = rig.form->page<Frame11>();
        QVERIFY(panel.isVisible());
        // The page's first write of its pair out of the way, and the fuel button free.
        QVERIFY2(rig.sim.waitUntil(
                     [&] {
                         return rig.ecu().gasWrites.offsetCount == 1 && ctx.jobs.JobCode == JobManualPage &&
                                panel.Command63->isEnabled();
                     },
                     20000),
                 "the page's first write and the fuel button free");
        QVERIFY(panel.command63OnPetrol());
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();
        panel.Command63->click();
        panel.Command29->click();
        QVERIFY2(rig.sim.waitUntil([&] { return rig.received().contains(QStringLiteral("AA 4D 00")); }, 20000),
                 "never came: the exit chain");
        QCOMPARE(receivedCommands(rig), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}));
        QVERIFY(panel.Command63->isEnabled());
    }

    // BENZİN while the ECU is silent, then SİL in the fault window: the switch, which no
    // frame came to carry, is dropped after its wait, and the fuel button it greyed is
    // free again with the first frames that come back; no switch went out.
    void aDroppedSwitchFreesTheFuelButton() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        rig.form->Command3->click();
        menu(ctx).button("Command71")->click();  // ARIZA, left open behind the live page
        Form6 &faults = rig.form->page<Form6>();
        QVERIFY(faults.isVisible());
        QVERIFY2(openPageOf(rig, LiveSwitchToGas), "the page and its stream");
        Frame12 &page = rig.form->page<Frame12>();
        QVERIFY(page.FuelButtonOnPetrol);

        // Quiet long enough for the watchdog to find the line silent and for SİL to wait
        // out the switch.
        rig.ecu().silence(8000, rig.sim.nowMs());
        QVERIFY2(rig.sim.waitUntil([&] { return rig.form->Text1[0]->text() == QLatin1String("T42"); }, 10000),
                 "the line found quiet");
        rig.sim.clearLog();
        page.Command54->click();
        QVERIFY(!page.Command54->isEnabled());
        faults.Command1->click();
        QCOMPARE(ctx.jobs.JobCode, int(JobClearFaults));
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.jobs.JobCode != JobClearFaults; }, 20000),
                 "the clear on the frames that come back");
        QVERIFY2(rig.sim.waitUntil([&] { return page.Command54->isEnabled(); }, 5000), "the fuel button free");
        QVERIFY(page.FuelButtonOnPetrol);
        QCOMPARE(receivedCommands(rig), QStringList{"43 A8 45"});
    }

    // The injection times page after a petrol switch, which stops the long stream and
    // leaves its mode: the page asks for the stream, for none runs.
    void injectionTimesAfterAPetrolSwitch() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY(benzkontrol(ctx));
        QVERIFY(rig.settle());
        QCOMPARE(ctx.link.RequestMode, int(ModeLiveStream));
        rig.sim.clearLog();
        rig.form->Command3->click();
        menu(ctx).button("Command55")->click();
        QVERIFY(rig.form->page<Frame4>().isVisible());
        QCOMPARE(rig.received(), (QStringList{"AA 37 02", "AA 37 02"}));
        QVERIFY2(rig.sim.waitUntil([&] { return rig.ecu().busy() && ctx.link.EchoPending == 0; }), "the page's frames");
    }

    // The link lost while a page's exit waits for its frames: the exit cannot go out, and
    // the search that finds the ECU again ends it. The page opened next starts from
    // nothing pending: the live data page's fuel switch there runs as on a fresh page and
    // its stream goes on; the road page records.
    void aLostLinkEndsEverySequence_data() {
        QTest::addColumn<int>("running");
        QTest::newRow("the live data page's exit") << int(LivePageExit);
        QTest::newRow("the road page's exit") << int(RoadPageExit);
    }
    void aLostLinkEndsEverySequence() {
        QFETCH(int, running);
        LinkRig rig(3);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY2(openPageOf(rig, Running(running)), "the page and its stream");

        rig.sim.unplug();
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.EcuConnected == 0; }), "the link lost");
        startSequence(rig, Running(running));
        if (Running(running) == RoadPageExit)
            rig.form->page<UserFilesPage>().Command27->click();
        QVERIFY2(rig.sim.plugIn(), qPrintable(rig.sim.errorString()));
        rig.sim.clearLog();

        if (Running(running) == LivePageExit) {
            QVERIFY(openLiveDataPage(rig));
            QCOMPARE(ctx.jobs.LiveExitPending, 0);
            Frame12 &page = rig.form->page<Frame12>();
            QVERIFY2(rig.sim.waitUntil([&] { return rig.sim.engine().framesSent() > 2; }), "the page's frames");
            // BENZİN → GAZ, then GAZ → BENZİN, each once its switch has gone out.
            rig.sim.clearLog();
            page.Command54->click();
            QVERIFY2(rig.sim.waitUntil([&] { return page.Command54->isEnabled() && ctx.jobs.JobCode == JobNone; }),
                     "the switch to gas");
            QVERIFY2(rig.sim.waitUntil([&] { return !page.FuelButtonOnPetrol; }), "the page shows gas");
            page.Command54->click();
            QVERIFY2(rig.sim.waitUntil([&] { return page.Command54->isEnabled() && ctx.jobs.JobCode == JobNone; }),
                     "the switch to petrol");
            const int framesBefore = rig.sim.engine().framesSent();
            QVERIFY2(rig.sim.waitUntil([&] { return rig.sim.engine().framesSent() > framesBefore + 5; }),
                     "the stream going on");
            QCOMPARE(receivedCommands(rig), (QStringList{"21 21 05", "16 16 01", "16 16 0F", "21 21 0A"}));
            QCOMPARE(ctx.link.RequestMode, int(ModeLiveStream));
            QVERIFY(page.isVisible());
        } else {
            QVERIFY(openRoadPage(rig));
            QCOMPARE(ctx.jobs.JobCode, int(JobRoadRecord));
            const QStringList sent = rig.receivedOnce();
            // The search's probe, the return to petrol and out of channel mode that the
            // exit could not send, then the opener's own (whose switch takes over the
            // probe's stop when that still waits for its frame): nothing more of the exit.
            QCOMPARE(sent.mid(0, 4), (QStringList{"AA 37 02", "16 16 0F", "21 21 0A", "21 21 00"}));
            QCOMPARE(sent.filter(QStringLiteral("21 21 0A")), QStringList{"21 21 0A"});
            QCOMPARE(sent.filter(QStringLiteral("AA 4D 00")), QStringList{});
        }
    }
};

QTEST_MAIN(TestSequencesE2E)
#include "test_sequences_e2e.moc"
