#include "calibration/form2.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/portsearch.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/programend.h"
#include "settings/ecuread.h"
#include "settings/userfilespage.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/windows.h"
#include "ui/colours.h"
#include "ui/messages.h"
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "support/testclock.h"

namespace {
struct Ended {};
}  // namespace

// The petrol switch before a transfer, against the simulated ECU: the commands the ECU
// receives and the frames they follow.
class TestPetrolSwitch : public QObject {
    Q_OBJECT

    static int frameOf(LinkRig &rig, const QString &text) {
        for (const auto &message : rig.sim.log())
            if (message.text() == text)
                return message.frame;
        return -100;
    }

private slots:
    void onPetrolStopsOnTheSecondFrame() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().live.fuelState = 0x20;
        rig.ecu().live.ecuState = 0x0002;
        rig.sim.clearLog();
        benzkontrol(rig.ctx());
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
        // Job 21 and 75 on the first frame, job 22 on the second.
        QVERIFY(frameOf(rig, "AA 37 00") >= frameOf(rig, "AA 37 02") + 2);
        Context &ctx = rig.ctx();
        QCOMPARE(ctx.flags.PetrolSwitchDone, 1);
        QCOMPARE(ctx.jobs.JobCode, JobNone);
        QCOMPARE(ctx.link.RequestMode, ModeLiveStream);
        QCOMPARE(ctx.link.ExtendedDataBlock, 0);
        QVERIFY(!ctx.timers[Timer25PetrolSwitchRepeat].enabled());
        QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
        QVERIFY(!form2(ctx).isVisible());
        QVERIFY(form1(ctx).isEnabled());
        QVERIFY(rig.settle());
        QCOMPARE(ctx.link.ReceiveMuted, 0);
    }

    void gasInjectorsActiveAreForcedToPetrolFirst() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().live.fuelState = 0x00;
        rig.ecu().live.ecuState = 0x0082;
        rig.ecu().extended = true;
        FrameClock clock(rig);
        clock.restart();
        rig.writes.clear();
        benzkontrol(rig.ctx());
        // A busy machine may repeat the request (Timer25) before the first frame is in.
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "16 16 0F", "AA 37 00"}));
        // Each command left in one write: none can be parted on a busy machine.
        for (const QByteArray &written : std::as_const(rig.writes))
            QCOMPARE(written.size(), qsizetype(3));
        // The stop goes out on a later frame than the force to petrol, told by the frame
        // that ran each: a busy machine's ECU may read both at once.
        const auto frameThatSent = [&](const QString &text) {
            for (const QString &message : clock.sent())
                if (message.startsWith(text + QLatin1Char('@')))
                    return message.section(QLatin1Char('@'), 1).toInt();
            return -100;
        };
        const int forced = frameThatSent("16 16 0F");
        QVERIFY(forced >= 1);
        QVERIFY(frameThatSent("AA 37 00") > forced);
        QCOMPARE(rig.ctx().link.ExtendedDataBlock, 1);
    }

    // The switch stays on gas until the fitter turns it: the prompt shows, the request
    // goes out once, and the tool waits.
    void switchOnGasWaitsUntilItIsTurned() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().live.ecuState = 0x0006;
        rig.sim.clearLog();
        // Once the prompt shows, the fitter takes twenty frames to turn the switch.
        bool prompted = false, mainDisabled = false;
        int promptFrame = 0;
        QTimer fitter;
        fitter.setInterval(2);
        connect(&fitter, &QTimer::timeout, [&] {
            if (!prompted) {
                prompted = form2(ctx).isVisible() && form2(ctx).Label1->text() == QLatin1String("T24") &&
                           !form2(ctx).ProgressBar1->isVisible();
                mainDisabled = !form1(ctx).isEnabled();
                promptFrame = rig.ecu().framesSent();
            } else if (rig.ecu().framesSent() >= promptFrame + 20) {
                rig.ecu().live.ecuState = 0x0002;  // turned to petrol
                fitter.stop();
            }
        });
        fitter.start();
        benzkontrol(ctx);
        QVERIFY(prompted);
        QVERIFY(mainDisabled);
        // A busy machine may let the repeat (Timer25) or the watchdog ask for the
        // stream once more; the petrol request goes out once all the same.
        QStringList got = rig.received();
        QCOMPARE(got.count("4E D3 E7"), 1);
        got.removeDuplicates();
        QCOMPARE(got, (QStringList{"AA 37 02", "4E D3 E7", "AA 37 00"}));
        QVERIFY(frameOf(rig, "AA 37 00") >= 20);  // many frames went by meanwhile
        QVERIFY(!form2(ctx).isVisible());
        QVERIFY(form1(ctx).isEnabled());
        QCOMPARE(ctx.jobs.PetrolRequestSent, 0);
    }

    // A stream still stopping when the switch starts, with a job that stops the stream
    // left posted: its late frames are let through first, and only then is the stream
    // asked for with the petrol-switch job, so the switch cannot lose its frames.
    void lateFramesOfAStoppingStreamGoThroughFirst() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().faults.framesAfterStop = 6;
        rig.sim.clearLog();
        ctx.link.RequestMode = ModeIdle;
        writeCommand(ctx, cmd::LiveStreamStart);
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.UnsolicitedBusy == 1; }, 2000));
        writeCommand(ctx, cmd::LiveStreamStop);
        QVERIFY(rig.sim.waitForCommand({0xAA, 0x37, 0x00}));
        rig.sim.clearLog();
        QVERIFY(rig.ecu().busy());
        ctx.jobs.JobCode = JobLiveStop;  // left posted: stops the stream and sets mode 0
        // The switch bounds its own waits: it fails rather than hang.
        QVERIFY(benzkontrol(ctx));
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
        QVERIFY(frameOf(rig, "AA 37 02") >= 6);  // after the late frames
    }

    // The search's stop still waiting for its frame (an ECU that answered the probe and
    // is late with the next frame) when the switch starts: the switch's request asks for
    // the stream again, so the stop never goes out ahead of it; the switch's own stop
    // ends the stream.
    void theSearchsStopIsTakenOverByTheSwitch() {
        LinkRig rig;
        rig.ecu().faults.quietAfterFirstFrameMs = 4000;
        Context &ctx = rig.ctx();
        QVERIFY(awaitPortSearch(ctx));
        QCOMPARE(ctx.link.EcuConnected, 1);
        QCOMPARE(ctx.jobs.JobCode, int(JobLiveStop));
        QVERIFY(benzkontrol(ctx));
        // The probe's request and the switch's (with its repeats), then the switch's stop.
        const QStringList received = rig.receivedOnce();
        QVERIFY2(received == (QStringList{"AA 37 02", "AA 37 00"}), qPrintable(received.join(QLatin1Char(','))));
        QCOMPARE(ctx.jobs.JobCode, int(JobNone));
        QVERIFY(rig.settle());
    }

    // A click's wait under a petrol switch that hears nothing (the second of two
    // openers, the ignition off) ends by the switch's own silence, as the switch does:
    // the failure notice, nothing left asking for the stream, no sequence running.
    void aWaitOverASilentSwitchEndsWithIt() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().faults.noReply = -1;
        bool secondEnded = false;
        QTimer::singleShot(testclock::wallMs(1500), [&] {
            postJob(ctx, JobNone);  // the injection times page's opener
            secondEnded = true;
        });
        QVERIFY(!benzkontrol(ctx));
        QVERIFY(secondEnded);
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        QCOMPARE(runningSequence(ctx), LineSequence::None);
        QVERIFY(!ctx.timers[Timer25PetrolSwitchRepeat].enabled());
        // What went out before the give-up, read by a busy machine's ECU only now, is not
        // what came after it.
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();
        QTest::qWait(testclock::wallMs(1500));
        QCOMPARE(rig.received(), QStringList{});
    }

    // Connected from TEŞHİS, then the ECU silent with the port open (the ignition off,
    // the adapter still in); ARIZA: while the switch waits for the ECU, the progress
    // window says so over the disabled main window and the status box says, light blue,
    // that the tool waits for data. At the give-up comes the failure notice, and the
    // status box tells what the give-up found, light red, also after KAPAT. Only the
    // switch's requests went out. The adapter pulled during the wait, the status box
    // keeps the lost link's text, which says what to press.
    void aGiveUpShowsItsWaitAndWhatItFound_data() {
        QTest::addColumn<bool>("pulled");
        QTest::newRow("the ECU silent") << false;
        QTest::newRow("the adapter pulled during the wait") << true;
    }
    void aGiveUpShowsItsWaitAndWhatItFound() {
        QFETCH(bool, pulled);
        LinkRig rig;
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        Form2 &window = form2(ctx);
        QLineEdit *status = form.Text1[0];
        // Its colour as it reads on the window in use: greyed behind the progress window.
        const auto statusColour = [&] { return status->palette().color(QPalette::Active, QPalette::Text); };
        form.show();
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QVERIFY(ctx.link.EcuConnected == 1 && rig.settle());
        QCOMPARE(status->text(), QStringLiteral("T51 (COM3)"));
        rig.ecu().faults.noReply = -1;
        rig.sim.clearLog();

        bool waitShown = false;
        QTimer fitter;
        fitter.setInterval(2);
        connect(&fitter, &QTimer::timeout, [&] {
            if (waitShown)
                return;
            waitShown = window.isVisible() && window.Label1->text() == QLatin1String("T42") &&
                        !window.ProgressBar1->isVisibleTo(&window) && !window.Command4->isVisibleTo(&window) &&
                        !form.isEnabled() && status->text() == QLatin1String("T42") &&
                        statusColour() == colours::readableOn(colours::LightBlue, colours::White);
            if (waitShown && pulled)
                rig.sim.unplug();
        });
        fitter.start();
        testclock::Stopwatch watch;
        QTest::mouseClick(menu(ctx).button("Command71"), Qt::LeftButton);
        fitter.stop();
        QVERIFY(watch.toolMs() >= 9500);
        QVERIFY2(waitShown, "the wait for the ECU in sight");

        QVERIFY(window.isVisible());
        QCOMPARE(window.Label1->text(), QStringLiteral("T46"));
        QCOMPARE(window.Label2[0]->text(), QStringLiteral("T47"));
        QVERIFY(!form.isEnabled());
        const QString found = pulled ? ui::text(ui::Msg::LinkLost, ctx.texts.LangIndex)
                                           .arg(form.Command1->text(), form.Command12->text(),
                                                form.Command2->text(), form.Command3->text())
                                     : QStringLiteral("T43");
        const auto givenUpShown = [&] {
            return status->text() == found &&
                   statusColour() == colours::readableOn(colours::LightRed, colours::White);
        };
        QVERIFY(givenUpShown());
        QTest::mouseClick(window.Command4, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(form.isEnabled());
        QVERIFY(givenUpShown());

        QStringList sent = rig.received();
        QVERIFY(sent.count("AA 37 02") >= 1);
        sent.removeAll("AA 37 02");
        QCOMPARE(sent, QStringList{});
    }

    void aRefusedFrameIsPassedOver() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().faults.badMarkers = 1;
        rig.sim.clearLog();
        benzkontrol(rig.ctx());
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
        // The refused frame ran no job: the stop follows the third frame.
        QVERIFY(frameOf(rig, "AA 37 00") >= 2);
    }

    // SAVE with the car left idling on gas, its 16 16 0F lost on the way as often as the
    // row says. The blocks go to the ECU only once a frame made after a 16 16 0F shows
    // petrol: lost once, it is sent once more. Lost every time, or the line cut off as
    // it leaves, the switch gives up with the failure notice, nothing is read or
    // written, and the return is owed: the program's end pays it before its own stop. A
    // good line, also through an adapter that echoes or hands frames on in bursts,
    // carries exactly the switch's three messages and tells nothing.
    void aSaveOnGasWritesOnlyOncePetrolIsShown_data() {
        QTest::addColumn<int>("lost");     // the 16 16 0F the line loses; -1 every one
        QTest::addColumn<bool>("cut");     // the line cut off both ways as the first leaves
        QTest::addColumn<int>("burstMs");  // the adapter's bursts; 0 none
        QTest::addColumn<bool>("echo");    // the adapter returns every byte sent
        QTest::addColumn<QStringList>("switched");  // what the ECU receives before the blocks
        QTest::addColumn<bool>("written");
        const QStringList once{"AA 37 02", "16 16 0F", "AA 37 00"};
        const QStringList twice{"AA 37 02", "16 16 0F", "16 16 0F", "AA 37 00"};
        QTest::newRow("a good line") << 0 << false << 0 << false << once << true;
        QTest::newRow("frames in bursts of 40 ms") << 0 << false << 40 << false << once << true;
        QTest::newRow("an adapter that echoes") << 0 << false << 0 << true << once << true;
        QTest::newRow("16 16 0F lost once") << 1 << false << 0 << false << twice << true;
        // Most frames then read behind the line.
        QTest::newRow("16 16 0F lost once, frames in bursts of 150 ms")
            << 1 << false << 150 << false << twice << true;
        QTest::newRow("16 16 0F lost once, an adapter that echoes") << 1 << false << 0 << true << twice << true;
        QTest::newRow("16 16 0F lost every time") << -1 << false << 0 << false << twice << false;
        QTest::newRow("the line cut off as 16 16 0F leaves")
            << 0 << true << 0 << false << QStringList{"AA 37 02"} << false;
    }
    void aSaveOnGasWritesOnlyOncePetrolIsShown() {
        QFETCH(int, lost);
        QFETCH(bool, cut);
        QFETCH(int, burstMs);
        QFETCH(bool, echo);
        QFETCH(QStringList, switched);
        QFETCH(bool, written);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        ecusim::Engine &ecu = rig.ecu();
        for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
            ecu.config[i] = (11 * i + 5) % 200;
        for (int w : {0, 3, 5})
            ecu.data[w] = 16384;
        ecu.setVersionCode(41);
        const auto onGas = [&] { return (ecu.live.fuelState & 0x20) == 0 || (ecu.live.ecuState & 0x80) != 0; };
        rig.form->show();
        menu(ctx).button("Command48")->show();
        menu(ctx).button("Command48")->click();  // ECU to file: the save page
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QVERIFY(rig.settle());

        ecu.live.fuelState = 0x00;
        ecu.live.ecuState = 0x0082;
        ecu.faults.lostMessage = {0x16, 0x16, 0x0F};
        ecu.faults.messagesLost = lost;
        rig.sim.setBurstMs(burstMs);
        rig.sim.setEcho(echo);
        // Each block write goes after reads the ECU answered: it has read what went
        // before, and its fuel is what the write met.
        QStringList writtenOn;
        rig.writeWatcher = [&, bytes = QByteArray()](int byte) mutable {
            bytes.append(char(byte));
            if (bytes.endsWith(QByteArray::fromHex("464202")))
                writtenOn << (onGas() ? QStringLiteral("gas") : QStringLiteral("petrol"));
            if (cut && bytes.endsWith(QByteArray::fromHex("16160F")) && !ecu.isCut(rig.sim.nowMs()))
                ecu.cut(24 * 3600 * 1000, rig.sim.nowMs());
        };
        rig.sim.clearLog();
        Messages messages;
        saveUnderFixedNames(ctx);
        rig.writeWatcher = nullptr;
        // The stream asked for once: a busy machine may repeat the request before the
        // first frame is in, and the watchdog asks again over a cut.
        QStringList received = rig.received();
        for (qsizetype i = received.size() - 1; i > 0; --i)
            if (received[i] == QLatin1String("AA 37 02"))
                received.removeAt(i);
        const qsizetype blocksFrom = received.indexOf(QRegularExpression("(AA 58|AA 42|46) .*"));
        QVERIFY2(received.mid(0, blocksFrom) == switched, qPrintable(received.join(QLatin1Char(','))));
        QCOMPARE(blocksFrom >= 0, written);
        QCOMPARE(messages.texts, QStringList{});
        Form2 &window = form2(ctx);
        const QLabel *status = rig.form->page<UserFilesPage>().Label7;
        if (written) {
            QCOMPARE(ctx.flags.TransferFailed, 0);
            QCOMPARE(status->text(), QStringLiteral("T39"));
            QCOMPARE(writtenOn, QStringList{"petrol"});
            QVERIFY(!window.isVisible());
            QVERIFY(form1(ctx).isEnabled());
            QVERIFY(!ctx.link.Car.PetrolReturnDue);
            return;
        }
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(status->text(), QStringLiteral("T11"));
        QVERIFY(onGas());
        QVERIFY(window.isVisible());
        QCOMPARE(window.Label1->text(), QStringLiteral("T46"));
        QCOMPARE(window.Label2[0]->text(), QStringLiteral("T47"));
        QCOMPARE(window.Label2[1]->text(), QStringLiteral("T48"));
        QVERIFY(!form1(ctx).isEnabled());
        QVERIFY(ctx.link.Car.PetrolReturnDue);

        // The line good again, the program's end takes the car back before its stop.
        ecu.faults.messagesLost = 0;
        ecu.cut(0, rig.sim.nowMs());
        QTest::mouseClick(window.Command4, Qt::LeftButton);
        rig.sim.clearLog();
        platform::setProgramEnding([](int) { throw Ended{}; });
        bool ended = false;
        try {
            rig.form->exitProgram();
        } catch (const Ended &) {
            ended = true;
        }
        platform::setProgramEnding({});
        QVERIFY(ended);
        QCOMPARE(rig.received(), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"}));
        QVERIFY(!onGas());
        QCOMPARE(messages.texts, QStringList{});
    }

    // No answer for 10 s, from the start (the cable pulled after the search) or after
    // the first frames (pulled while the fitter is asked to turn the switch): the
    // switch ends as a failed read does and the opener stops; nothing goes on asking,
    // and the next switch works once the ECU answers again.
    void silentEcuEndsLikeAFailedRead_data() {
        QTest::addColumn<bool>("afterFirstFrame");
        QTest::newRow("silent from the start") << false;
        QTest::newRow("silent while the switch is on gas") << true;
    }
    void silentEcuEndsLikeAFailedRead() {
        QFETCH(bool, afterFirstFrame);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        ecusim::Engine &ecu = rig.ecu();
        QTimer pulled;
        if (afterFirstFrame) {
            ecu.live.ecuState = 0x0006;
            pulled.setInterval(2);
            connect(&pulled, &QTimer::timeout, [&] {
                if (ctx.jobs.PetrolRequestSent == 0)
                    return;
                ecu.silence(3600 * 1000, rig.sim.nowMs());
                ecu.faults.noReply = -1;
                pulled.stop();
            });
            pulled.start();
        } else {
            ecu.faults.noReply = -1;
        }
        rig.sim.clearLog();
        testclock::Stopwatch watch;
        QCOMPARE(readSettingsUnlessRead(ctx), SettingsRead::Failed);
        QVERIFY(watch.toolMs() >= 9500);
        QCOMPARE(ctx.flags.TransferFailed, 1);
        Form2 &window = form2(ctx);
        QVERIFY(window.isVisible());
        QCOMPARE(window.Label1->text(), QStringLiteral("T46"));
        QCOMPARE(window.Label2[0]->text(), QStringLiteral("T47"));
        QCOMPARE(window.Label2[1]->text(), QStringLiteral("T48"));
        QVERIFY(window.Command4->isVisibleTo(&window));
        QVERIFY(!window.ProgressBar1->isVisibleTo(&window));
        QVERIFY(!form1(ctx).isEnabled());

        // Only the switch's own messages went out: the opener read nothing.
        QStringList sent = rig.received();
        QVERIFY(sent.count("AA 37 02") >= 2);
        sent.removeAll("AA 37 02");
        sent.removeAll("4E D3 E7");
        QCOMPARE(sent, QStringList{});
        QVERIFY(!ctx.timers[Timer25PetrolSwitchRepeat].enabled());
        QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
        rig.sim.clearLog();
        QTest::qWait(testclock::wallMs(2500));
        QCOMPARE(rig.received(), QStringList{});

        QTest::mouseClick(window.Command4, Qt::LeftButton);
        QVERIFY(form1(ctx).isEnabled());
        ecu.faults.noReply = 0;
        ecu.silence(0, rig.sim.nowMs());
        ecu.live.ecuState = 0x0002;
        QVERIFY(rig.settle());
        rig.sim.clearLog();
        benzkontrol(ctx);
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
    }
};

QTEST_MAIN(TestPetrolSwitch)
#include "test_petrolswitch.moc"
