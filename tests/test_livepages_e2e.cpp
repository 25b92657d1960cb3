#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livevalues.h"
#include "link/receive.h"
#include "link/requestmodes.h"
#include "link/timerbank.h"
#include "platform/numbers.h"
#include "platform/dialogs.h"
#include "platform/serialport.h"
#include "shell/form1.h"
#include "shell/frame12.h"
#include "shell/form5.h"
#include "shell/form6.h"
#include "shell/frame4.h"
#include "shell/mainmenu.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/picturebox.h"
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

// The live pages against the simulated ECU: what the fitter sees, and the exact bytes
// the ECU receives, frame by frame.
namespace {

DataLog &dataLogOf(Context &ctx) { return form1(ctx).page<Frame12>().dataLog; }

int fileLineCount(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("\r\n")) : 0;
}

QStringList fileLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last line end
    return lines;
}

bool near(const QString &text, double value, double tolerance) {
    bool ok = false;
    const double shown = QString(text).replace(platform::decimalSeparator(), '.').toDouble(&ok);
    return ok && std::abs(shown - value) <= tolerance;
}

// What the ECU received since the clock's restart, keep-alives aside, once it has read
// as many messages as expected.
bool ecuReceived(LinkRig &rig, const QStringList &expected) {
    rig.sim.waitUntil([&] { return rig.received().size() >= expected.size(); }, 2000);
    if (rig.received() == expected)
        return true;
    qWarning() << "the ECU received" << rig.received() << "instead of" << expected;
    return false;
}

// Opens the live data page from the main menu: TESHIS, then VERI DENETLEME.
bool openLiveDataPage(LinkRig &rig) {
    rig.form->Command3->click();
    if (!menu(rig.ctx()).button("Command16")->isVisible())
        return false;
    menu(rig.ctx()).button("Command16")->click();
    return rig.form->page<Frame12>().isVisible();
}

// The fault window opened on an ECU holding two faults and left open, then the live
// data page: TESHIS, ARIZA, VERI DENETLEME.
bool openFaultsThenLiveDataPage(LinkRig &rig) {
    if (!rig.connect())
        return false;
    rig.ecu().data[7] = 5;
    rig.form->show();
    rig.form->Command3->click();
    menu(rig.ctx()).button("Command71")->click();
    if (!rig.form->page<Form6>().isVisible())
        return false;
    menu(rig.ctx()).button("Command16")->click();
    return rig.form->page<Frame12>().isVisible();
}

// Clicks the button while the receive event throws away the rest of a stream after a
// frame with bad markers: the ECU garbles every frame until the click, then none.
// False, with the wait named, when no such moment came.
bool clickDuringBadFramePause(LinkRig &rig, QPushButton *button) {
    Context &ctx = rig.ctx();
    bool clicked = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (clicked || ctx.link.RequestMode != ModeLiveStream || !ctx.timers[Timer3WriteStep].enabled())
            return;
        clicked = true;
        watch.stop();
        rig.ecu().faults.badMarkers = 0;
        button->click();
    });
    rig.ecu().faults.badMarkers = -1;
    watch.start();
    if (!rig.sim.waitUntil([&] { return clicked; }, 10000)) {
        qWarning("never came: a bad frame's pause");
        return false;
    }
    return true;
}

}  // namespace

class TestLivePagesE2e : public QObject {
    Q_OBJECT
private slots:
    // VERI DENETLEME: petrol switch, ECU read, the stream asked for twice; the page
    // shows the simulator's values; a quiet stream gets a keep-alive every sixth frame;
    // the fuel button's two sequences; the watchdog; the exit through petrol.
    void liveDataPageRoundTrip() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame12 &page = rig.form->page<Frame12>();
        rig.form->show();
        rig.sim.clearLog();
        QVERIFY(openLiveDataPage(rig));
        QStringList opening = rig.received();
        QVERIFY2(opening.size() >= 4, qPrintable(opening.join(", ")));
        QCOMPARE(opening.first(), QStringLiteral("AA 37 02"));  // benzkontrol's stream
        QVERIFY(opening.contains(QStringLiteral("AA 37 00")));  // job 22
        QCOMPARE(opening.mid(opening.size() - 2), (QStringList{"AA 37 02", "AA 37 02"}));
        QCOMPARE(ctx.link.EcuSettingsRead, 1);
        QVERIFY(!rig.form->Command3->isVisible());

        // The simulator's values on the page. The opener's second request reaches the
        // ECU while its stream may already run, so a frame around it can be garbled:
        // the page settles on the values with the frames that follow.
        auto shows = [&] {
            return page.Text6[0]->text() == QLatin1String("800") &&
                   page.Text6[4]->text() == QLatin1String("1250") &&
                   page.Text6[3]->text() == QLatin1String("350") &&
                   page.Text6[16]->text() == QLatin1String("2") &&
                   page.Text6[1]->text() == platform::fixedText(3.2, 2);
        };
        QVERIFY(rig.sim.waitUntil(shows, 3000));
        // Temperatures go through a sensor curve and one raw byte: within a step of it.
        QVERIFY2(near(page.Text6[7]->text(), 80, 0.6), qPrintable(page.Text6[7]->text()));
        QVERIFY2(near(page.Text6[8]->text(), 30, 1.1), qPrintable(page.Text6[8]->text()));
        QVERIFY(page.FuelButtonOnPetrol);  // the simulator idles on petrol
        QCOMPARE(page.Command54->text(), QStringLiteral("T20"));

        // Keep-alive on every sixth decoded frame of a quiet stream.
        FrameClock clock(rig);
        clock.restart();
        QVERIFY(rig.sim.waitUntil([&] { return clock.sent(true).size() >= 3; }, 4000));
        const QStringList keepAlives = clock.sent(true);
        auto at = [&](int i) { return keepAlives[i].section('@', 1).toInt(); };
        QCOMPARE(keepAlives[1].section('@', 0, 0), QStringLiteral("3F 96 29"));
        // Six counted frames apart; two frames handled within one keep-alive tick (a
        // busy machine) count once.
        QCOMPARE(at(2) - at(1) - clock.sharedKeepAliveTicks(at(1), at(2)), 6);
        QCOMPARE(at(1) - at(0) - clock.sharedKeepAliveTicks(at(0), at(1)), 6);

        // Fuel button on petrol: channel mode, then gas on the next frame.
        clock.restart();
        clock.zero();
        page.Command54->click();
        QVERIFY(!page.Command54->isEnabled());
        QVERIFY(rig.sim.waitUntil([&] { return clock.sent().size() >= 2; }, 2000));
        QCOMPARE(clock.sent(), (QStringList{"21 21 05@1", "16 16 01@2"}));
        QVERIFY(ecuReceived(rig, {"21 21 05", "16 16 01"}));
        QVERIFY(page.Command54->isEnabled());
        QCOMPARE(ctx.jobs.JobCode, JobNone);

        // On gas: petrol, then the channels restored.
        rig.ecu().live.fuelState = 0;
        QVERIFY(rig.sim.waitUntil([&] { return !page.FuelButtonOnPetrol; }, 2000));
        QCOMPARE(page.Command54->text(), QStringLiteral("T19"));
        clock.restart();
        clock.zero();
        page.Command54->click();
        QVERIFY(rig.sim.waitUntil([&] { return clock.sent().size() >= 2; }, 2000));
        QCOMPARE(clock.sent(), (QStringList{"16 16 0F@1", "21 21 0A@2"}));
        QVERIFY(ecuReceived(rig, {"16 16 0F", "21 21 0A"}));

        // Two silent seconds: the watchdog asks for the stream again. The frame on the
        // line when the ECU falls silent is still handled before the count starts. The
        // ECU stays silent well past the watchdog's tick, which a busy machine delays.
        rig.ecu().silence(3600, rig.sim.nowMs());
        rig.sim.waitUntil([] { return false; }, testclock::wallMs(100));
        clock.restart();
        clock.zero();
        // A busy machine may still be handling frames from before the silence when the
        // count starts, so the request's frame number is not checked; it is the first
        // command after the silence.
        const auto requested = [&] {
            const QStringList sent = clock.sent();
            return std::any_of(sent.begin(), sent.end(),
                               [](const QString &s) { return s.startsWith(QStringLiteral("AA 37 02@")); });
        };
        QVERIFY2(rig.sim.waitUntil(requested, 8000), "the stream request after the silence");
        QVERIFY(clock.sent().first().startsWith(QStringLiteral("AA 37 02@")));
        QCOMPARE(rig.form->Text1[0]->text(), QStringLiteral("T42"));
        QCOMPARE(textColour(rig.form->Text1[0]), colours::LightBlue);
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
        QVERIFY(rig.sim.waitUntil([&] { return textColour(rig.form->Text1[0]) == colours::Green; }, 3000));

        // Exit while the switch is not on gas: petrol, channels, stop on three frames.
        clock.restart();
        clock.zeroAtJob(JobLivePetrol);
        page.Command58->click();
        QVERIFY(!page.isVisible());
        QVERIFY(menu(ctx).button("Command16")->isVisible());
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 2000));
        QCOMPARE(clock.sent(), (QStringList{"16 16 0F@1", "21 21 0A@2", "AA 37 00@3"}));
        QVERIFY(ecuReceived(rig, {"16 16 0F", "21 21 0A", "AA 37 00"}));
        QCOMPARE(rig.ctx().jobs.LiveExitPending, 0);
    }

    // The live data page opened again shows no trace of its last visit: the graphs
    // start afresh from the left edge with the page's first frame.
    void graphsStartAfreshOnReopening() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame12 &page = rig.form->page<Frame12>();
        rig.form->show();
        QVERIFY(openLiveDataPage(rig));
        page.valueBoxDoubleClicked(0);
        QCOMPARE(page.graphs.PaneInUse[1], 1);
        QVERIFY2(rig.sim.waitUntil([&] { return page.graphs.GraphX >= 80; }, 10000), "a trace across the pane");
        const auto traced = [&](int fromX, int toX) {
            const QImage image = page.panePicture(1)->image();
            for (int x = fromX; x < toX; ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixelColor(x, y) == Frame12::paneColour(1))
                        return true;
            return false;
        };
        QVERIFY(traced(50, 70));
        page.Command58->click();
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 5000), "the stream's stop");
        QVERIFY(openLiveDataPage(rig));
        // The opener has returned: only the frames it let through have drawn since.
        QVERIFY2(page.graphs.GraphX < 50, qPrintable(QString::number(page.graphs.GraphX)));
        QVERIFY(!traced(50, 70));
        QCOMPARE(page.graphs.PaneInUse[1], 1);  // the pane keeps its channel
    }

    // KAYDET pressed while the rest of a garbled frame's stream is thrown away: the log
    // starts on the frames after it, as on any other frame.
    void dataLogStartsAfterABadFrame() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Frame12 &page = rig.form->page<Frame12>();
        rig.form->show();
        QVERIFY(openLiveDataPage(rig));
        FrameClock clock(rig);
        QVERIFY2(rig.sim.waitUntil([&] { return clock.decoded() >= 2; }, 5000), "frames on the page");

        const QString path = rig.root.path() + QStringLiteral("/pause.dta");
        bool asked = false;
        platform::setFileAnswerer([&](const platform::FileRequest &) {
            asked = true;
            return path;
        });
        rig.sim.clearLog();
        const bool clicked = clickDuringBadFramePause(rig, page.Command67);
        platform::setFileAnswerer({});
        QVERIFY(clicked);
        QVERIFY(asked);
        QVERIFY(!form2(ctx).isVisible());
        QCOMPARE(ctx.jobs.JobCode, JobDataLog);
        QVERIFY(dataLogOf(ctx).isOpen());
        QVERIFY2(rig.sim.waitUntil([&] { return fileLineCount(path) >= 3; }, 5000), "log lines");
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 00", "AA 37 02"}));
    }

    // ARIZA pressed while the fault codes window's stream throws away a garbled frame's
    // rest: the ECU goes to petrol and is read again, and the window shows its faults.
    void faultButtonAfterABadFrame() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        rig.form->Command3->click();
        QPushButton *faults = menu(ctx).button("Command71");
        faults->click();
        Form6 &window = rig.form->page<Form6>();
        QVERIFY(window.isVisible());
        FrameClock clock(rig);
        QVERIFY2(rig.sim.waitUntil([&] { return clock.decoded() >= 2; }, 5000), "frames behind the window");

        rig.ecu().data[7] = 0x0003;
        rig.sim.clearLog();
        QVERIFY(clickDuringBadFramePause(rig, faults));
        QVERIFY(!form2(ctx).isVisible());
        QCOMPARE(window.List1->count(), 2);
        const QStringList sent = rig.receivedOnce();
        QVERIFY2(sent.indexOf("AA 37 00") >= 0 && sent.indexOf("AA 58 02") > sent.indexOf("AA 37 00") &&
                     sent.lastIndexOf("AA 42 02") > sent.indexOf("AA 58 02") && sent.last() == "AA 37 02",
                 qPrintable(sent.join(", ")));
    }

    // SİL in the fault window, or ST2 RESET in the ECU status window, while KAYDET's log
    // runs: the ECU's faults are cleared on the next frame and the log goes on, a line
    // for every frame but the clear's, its time column unbroken.
    void logGoesOnOverAFaultClear_data() {
        QTest::addColumn<bool>("statusWindow");
        QTest::newRow("SİL") << false;
        QTest::newRow("ST2 RESET") << true;
    }
    void logGoesOnOverAFaultClear() {
        QFETCH(bool, statusWindow);
        LinkRig rig;
        QVERIFY(openFaultsThenLiveDataPage(rig));
        Context &ctx = rig.ctx();
        Form6 &faults = rig.form->page<Form6>();
        QCOMPARE(faults.List1->count(), 2);
        Frame12 &page = rig.form->page<Frame12>();
        Form5 &status = rig.form->page<Form5>();
        if (statusWindow) {
            page.valueBoxDoubleClicked(16);
            QVERIFY(status.isVisible());
        }
        const QString path = rig.root.path() + QStringLiteral("/clear.dta");
        platform::setFileAnswerer([&](const platform::FileRequest &) { return path; });
        page.Command67->click();
        platform::setFileAnswerer({});
        QCOMPARE(ctx.jobs.JobCode, JobDataLog);
        QVERIFY2(rig.sim.waitUntil([&] { return fileLineCount(path) >= 3; }, 5000), "log lines");

        FrameClock clock(rig);
        clock.restart();
        const int linesBefore = fileLineCount(path);
        (statusWindow ? status.Command2 : faults.Command1)->click();
        QVERIFY2(rig.sim.waitUntil([&] { return clock.decoded() >= 8; }, 5000), "frames after the clear");
        QCOMPARE(clock.sent(), QStringList{"43 A8 45@1"});
        QVERIFY(ecuReceived(rig, {"43 A8 45"}));
        QCOMPARE(faults.List1->count(), 0);
        QCOMPARE(ctx.jobs.JobCode, JobDataLog);
        QVERIFY(dataLogOf(ctx).isOpen());
        const QStringList lines = fileLines(path);
        QCOMPARE(int(lines.size()) - linesBefore, clock.decoded() - 1);
        for (int n = 1; n < lines.size(); ++n)
            QCOMPARE(lines[n].section(QLatin1Char(','), 0, 0),
                     platform::writtenNumberText(platform::roundHalfEven(0.2 * n, 1)));
    }

    // SİL pressed while KAYDET waits for its stream stop: the clear waits for the stop,
    // the file is asked for with the stream stopped, and the clear goes out on the
    // restarted stream's first frame, which hands over to the log.
    void faultClearDuringTheLogStart() {
        LinkRig rig;
        QVERIFY(openFaultsThenLiveDataPage(rig));
        Context &ctx = rig.ctx();
        Form6 &faults = rig.form->page<Form6>();
        Frame12 &page = rig.form->page<Frame12>();
        FrameClock clock(rig);
        QVERIFY2(rig.sim.waitUntil([&] { return clock.decoded() >= 2; }, 5000), "frames on the page");

        const QString path = rig.root.path() + QStringLiteral("/start.dta");
        int modeWhileAsked = -1;
        platform::setFileAnswerer([&](const platform::FileRequest &) {
            modeWhileAsked = ctx.link.RequestMode;
            return path;
        });
        clock.restart();
        clock.zero();
        // The first event the start's wait lets run.
        QTimer::singleShot(0, faults.Command1, &QPushButton::click);
        page.Command67->click();
        platform::setFileAnswerer({});
        QCOMPARE(modeWhileAsked, int(ModeIdle));
        QVERIFY2(rig.sim.waitUntil([&] { return fileLineCount(path) >= 4; }, 5000), "log lines");
        QCOMPARE(ctx.jobs.JobCode, JobDataLog);
        QCOMPARE(clock.sent().mid(0, 3), (QStringList{"AA 37 00@1", "AA 37 02@1", "43 A8 45@2"}));
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 00", "AA 37 02", "43 A8 45"}));
        QCOMPARE(faults.List1->count(), 0);
    }

    // The injection times page starts the stream itself; the live data page's exit with
    // the switch on gas only stops the stream.
    void injectionTimesAndExitOnGas() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        rig.form->Command3->click();
        rig.sim.clearLog();
        menu(ctx).button("Command55")->click();
        QVERIFY(rig.form->page<Frame4>().isVisible());
        QCOMPARE(rig.received(), (QStringList{"AA 37 02", "AA 37 02"}));
        Frame4 &times = rig.form->page<Frame4>();
        // As on the live data page, a frame around the second request can be garbled:
        // the page settles on the ECU's value with the frames that follow.
        QVERIFY(rig.sim.waitUntil(
            [&] { return times.Text1[12]->text() == platform::fixedText(3.2, 2); }, 3000));
        rig.sim.clearLog();
        times.Command56->click();
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 2000));
        QCOMPARE(rig.received(), QStringList{"AA 37 00"});

    }

    // The live data page's exit while the ECU reports its switch on gas only stops the
    // stream.
    void exitOnGasOnlyStops() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        QVERIFY(openLiveDataPage(rig));
        rig.ecu().live.ecuState = 0x0006;
        QVERIFY(rig.sim.waitUntil([&] { return ctx.live.EcuStateBits[2] == 1; }, 2000));
        rig.sim.clearLog();
        rig.form->page<Frame12>().Command58->click();
        QCOMPARE(rig.ctx().jobs.LiveExitPending, 0);
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 2000));
        QCOMPARE(rig.received(), QStringList{"AA 37 00"});
    }
};

QTEST_MAIN(TestLivePagesE2e)
#include "test_livepages_e2e.moc"
