#include "calibration/autocalibrationpage.h"
#include "calibration/form2.h"
#include "calibration/frame11.h"
#include "calibration/frame13.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/timer.h"
#include "settings/configpanel.h"
#include "settings/lambdapage.h"
#include "settings/userfilespage.h"
#include "shell/form3.h"
#include "shell/mainpicture.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "support/imagefile.h"
#include "support/linkrig.h"
#include "support/programends.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/screen.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

// One click at a time, as a fitter's hand tries it: a second click, ÇIKIŞ or the
// window's close while a click waits for the ECU, pressed with real input events against
// the simulated ECU. The second click is refused with a busy look and never runs inside
// the first's wait; a close waits for the click's end, and the program's end takes the
// ECU out of the open page as its own exit would.
namespace {

// The window's own close, where nothing waits: the program ends at once.
bool closeEndsTheProgram(Form1 &form) {
    try {
        form.close();
    } catch (const Ended &) {
        return true;
    }
    return programEnds();
}

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

// The first click, what comes while it waits, and when.
enum First {
    LiveData,                 // TESHIS → VERI DENETLEME
    InjectionTimesOverExit,   // the live page's ÇIKIŞ, then at once ENJEKSİYON SÜRELERİ
};
enum Second {
    InjectionTimes,     // ENJEKSİYON SÜRELERİ
    LiveDataAgain,      // VERI DENETLEME
    RoadPageFromMenu,   // AYARLAR, then YOL AYARI should its column show
    MainExit,           // ÇIKIŞ of the main row
    WindowClose,        // the window's close
    InjectionTimesExit, // ÇIKIŞ of the injection times page
};
// A click that goes on to something new once it has written or read.
enum Chaining {
    WizardSave,             // the setup wizard's SAVE: the write, then the automatic calibration
    WizardWrite,            // İLERİ at step 2: the write, then the lambda page
    AutoCalibrationOpener,  // OTOMATIK AYAR: the read, then channel mode and the short stream
    LiveDataOpener,         // VERI DENETLEME: the read, then the page and its stream
};
enum Outcome {
    LivePageShown,
    TimesPageShown,
    Notice,  // the petrol switch gave up: the notice with KAPAT, no page
};

void pressSecond(LinkRig &rig, Second second) {
    Context &ctx = rig.ctx();
    switch (second) {
    case InjectionTimes: press(menu(ctx).button("Command55")); break;
    case LiveDataAgain: press(menu(ctx).button("Command16")); break;
    case RoadPageFromMenu:
        press(rig.form->Command2);
        if (menu(ctx).button("Command11")->isVisible())
            press(menu(ctx).button("Command11"));
        break;
    case MainExit: press(rig.form->Command5); break;
    case WindowClose: rig.form->close(); break;
    case InjectionTimesExit: press(rig.form->page<Frame4>().Command56); break;
    }
}

// The window system's close: through the window, as its title bar's X gives it.
void closeByWindow(Form1 &form) { form.windowHandle()->close(); }

// The fitter's close once the tool has written `message` ("46 58 02"): it comes
// between the events of the click's wait, as a fitter's would.
void closeOnceWritten(LinkRig &rig, const QByteArray &message, std::function<void()> close) {
    auto written = std::make_shared<QByteArray>();
    rig.writeWatcher = [form = rig.form.get(), message, written, close](int byte) {
        if (written->endsWith(message))
            return;  // closed once
        written->append(char(byte));
        if (written->endsWith(message))
            QTimer::singleShot(0, form, close);
    };
}

// The program's end as the tests see it, and whether its bound ended it.
struct Ending {
    bool byBound = false;
    Ending() {
        platform::setProgramEnding([this](int) {
            const platform::Timer *tick = platform::Timer::ticking();
            byBound = tick && tick->name() == QLatin1String("ProgramEndLimit");
            throw Ended{};
        });
    }
};

// The bound counted on the tool's clock from the moment the test closes the window.
struct BoundFromTheClose {
    platform::Timer timer{QStringLiteral("TestBound"), Form1::ProgramEndMs};
    bool passed = false;
    BoundFromTheClose() {
        timer.setTick([this] {
            timer.setEnabled(false);
            passed = true;
        });
    }
    void start() { timer.setEnabled(true); }
};

// The index after the last block read the ECU was asked for.
qsizetype afterLastRead(const QStringList &sent) {
    return std::max(sent.lastIndexOf(QStringLiteral("AA 58 02")), sent.lastIndexOf(QStringLiteral("AA 42 02"))) + 1;
}

// The setup wizard walked to `step` (2 or 6) with real clicks: PROGRAMLAMA, ADIM ADIM
// PROGRAMLAMA (its question answered OK), then İLERİ.
bool wizardAt(LinkRig &rig, int step) {
    Context &ctx = rig.ctx();
    press(rig.form->Command1);
    press(menu(ctx).button("Command6"));
    QPushButton *next = ctx.pages.get<Frame1>().Command68[0];
    for (int at = 1; at < step; at = at == 4 ? 6 : at + 1)
        press(next);
    return ctx.flags.TransferFailed == 0;
}

bool liveStreamRuns(LinkRig &rig) {
    const int frames = rig.ecu().framesSent();
    return rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 2; }, 5000);
}

}  // namespace

class TestOneClickE2E : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::setProgramEnding([](int) { throw Ended{}; }); }
    void cleanup() {
        platform::setProgramEnding({});
        platform::setFileAnswerer({});
    }

    // A second click while the first waits for the ECU: refused, with the window's busy
    // look; the first runs to its end alone, one page shows with the ECU in its mode,
    // and that page's exit takes the ECU back. With the ECU silent the petrol switch's
    // give-up comes and the notice shows; ÇIKIŞ was refused, a close was kept, and the
    // program then ends.
    void aSecondClickWhileTheFirstWaits_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("afterMs");  // the tool's ms from the first click
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("outcome");
        QTest::newRow("ENJEKSİYON SÜRELERİ 300 ms into VERI DENETLEME")
            << int(LiveData) << int(InjectionTimes) << 300 << false << int(LivePageShown);
        QTest::newRow("AYARLAR → YOL AYARI 400 ms into VERI DENETLEME")
            << int(LiveData) << int(RoadPageFromMenu) << 400 << false << int(LivePageShown);
        QTest::newRow("its ÇIKIŞ 50 ms into ENJEKSİYON SÜRELERİ over the live page's exit")
            << int(InjectionTimesOverExit) << int(InjectionTimesExit) << 50 << false << int(TimesPageShown);
        QTest::newRow("ENJEKSİYON SÜRELERİ 1.5 s into VERI DENETLEME, the ECU silent")
            << int(LiveData) << int(InjectionTimes) << 1500 << true << int(Notice);
        QTest::newRow("VERI DENETLEME again 2 s into it, the ECU silent")
            << int(LiveData) << int(LiveDataAgain) << 2000 << true << int(Notice);
        QTest::newRow("ÇIKIŞ 2 s into VERI DENETLEME, the ECU silent")
            << int(LiveData) << int(MainExit) << 2000 << true << int(Notice);
        QTest::newRow("the window's close 2 s into VERI DENETLEME, the ECU silent")
            << int(LiveData) << int(WindowClose) << 2000 << true << int(Notice);
    }
    void aSecondClickWhileTheFirstWaits() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, afterMs);
        QFETCH(bool, silent);
        QFETCH(int, outcome);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        form.show();
        Frame12 &live = form.page<Frame12>();
        Frame4 &times = form.page<Frame4>();
        press(form.Command3);
        if (first == InjectionTimesOverExit) {
            press(menu(ctx).button("Command16"));
            QVERIFY2(live.isVisible() && liveStreamRuns(rig), "the live page and its stream");
        }
        rig.sim.clearLog();
        if (silent)
            rig.ecu().faults.noReply = -1;
        if (first == InjectionTimesOverExit)
            press(live.Command58);  // its exit's commands go out on the next frames

        // From afterMs on, the second click comes as soon as the window looks busy.
        bool pressed = false;
        QTimer secondClick;
        secondClick.setInterval(1);
        QObject::connect(&secondClick, &QTimer::timeout, [&] {
            if (form.cursor().shape() != Qt::BusyCursor)
                return;
            secondClick.stop();
            pressSecond(rig, Second(second));
            pressed = true;
        });
        QTimer::singleShot(testclock::wallMs(afterMs), [&] { secondClick.start(); });
        press(menu(ctx).button(first == InjectionTimesOverExit ? "Command55" : "Command16"));
        // The first click has returned: the second came meanwhile and changed nothing.
        QVERIFY2(pressed, "never came: the busy look while the first click waited");
        QVERIFY(!form.page<Frame13>().isVisible());
        QVERIFY(!rig.received().contains(QStringLiteral("21 21 05")));  // never in channel mode
        QCOMPARE(menu(ctx).CurrentMenu, int(MenuDiagnostics));

        if (outcome == Notice) {
            // The switch gave up with its notice and KAPAT, no page shown. A close kept
            // through the wait ends the program now; ÇIKIŞ was refused, and the close
            // given now ends it.
            QVERIFY(!live.isVisible() && !times.isVisible());
            QVERIFY(form2(ctx).isVisible() && form2(ctx).Command4->isVisible());
            QCOMPARE(ctx.flags.TransferFailed, 1);
            QVERIFY(ctx.jobs.JobCode != JobPetrolSwitch);
            QVERIFY(second == WindowClose ? programEnds() : closeEndsTheProgram(form));
            // On the line only the stream's request, repeated, then the program's stop.
            QStringList sent = rig.received();
            QVERIFY(sent.size() >= 3);
            QCOMPARE(sent.takeLast(), QStringLiteral("AA 37 00"));
            QCOMPARE(sent.filter(QStringLiteral("AA 37 02")), sent);
            return;
        }

        // One page shows, fed by the long stream, and its own exit takes the ECU back:
        // on petrol, every cylinder back on it, the stream stopped.
        QPushButton *exit = outcome == LivePageShown ? live.Command58 : times.Command56;
        QCOMPARE(live.isVisible(), outcome == LivePageShown);
        QCOMPARE(times.isVisible(), outcome == TimesPageShown);
        QCOMPARE(ctx.link.RequestMode, int(ModeLiveStream));
        QCOMPARE(ctx.jobs.JobCode, int(JobNone));
        QVERIFY2(liveStreamRuns(rig), "the page's stream");
        rig.sim.clearLog();
        press(exit);
        QVERIFY(!live.isVisible() && !times.isVisible());
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 10000), "the stream's stop");
        QVERIFY(rig.settle());
        QStringList sent = rig.receivedOnce();
        sent.removeAll(QStringLiteral("AA 37 02"));  // a busy machine's watchdog
        const QStringList exitCommands = outcome == LivePageShown
                                             ? QStringList{"16 16 0F", "21 21 0A", "AA 37 00"}
                                             : QStringList{"AA 37 00"};
        QCOMPARE(sent, exitCommands);
        QCOMPARE(ctx.jobs.LiveExitPending, 0);
        QVERIFY(rig.ecu().live.fuelState & 0x20);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
    }

    // A press refused while a click waits stays refused when its release comes after
    // the wait: the main picture, which opens the About window on its release, opens
    // nothing. TESHIS waits here for the search to find the adapter plugged in again.
    void aPressRefusedInAWaitIsNoClickAfterIt() {
        LinkRig rig;
        rig.sim.unplug();
        Form1 &form = *rig.form;
        form.show();
        bool pressed = false;
        QTimer pressDuringTheWait;
        pressDuringTheWait.setInterval(1);
        QObject::connect(&pressDuringTheWait, &QTimer::timeout, [&] {
            if (form.cursor().shape() != Qt::BusyCursor)
                return;
            pressDuringTheWait.stop();
            QTest::mousePress(form.Picture6, Qt::LeftButton);
            pressed = true;
            rig.sim.plugIn();
        });
        pressDuringTheWait.start();
        press(form.Command3);
        QVERIFY2(pressed, "never came: the busy look while TESHIS waited");
        QCOMPARE(rig.ctx().link.EcuConnected, 1);
        QTest::mouseRelease(form.Picture6, Qt::LeftButton);
        QVERIFY(!form.page<Form3>().isVisible());
    }

    // The port search waits until an ECU answers, however long: it offers the program's
    // end, so ÇIKIŞ or the window's close ends the program there.
    void theProgramEndsDuringThePortSearch_data() {
        QTest::addColumn<bool>("viaClose");
        QTest::newRow("ÇIKIŞ") << false;
        QTest::newRow("the window's close") << true;
    }
    void theProgramEndsDuringThePortSearch() {
        QFETCH(bool, viaClose);
        LinkRig rig;
        rig.sim.unplug();
        rig.form->show();
        QTimer::singleShot(testclock::wallMs(1500), [&] {
            if (viaClose)
                rig.form->close();
            else
                press(rig.form->Command5);
        });
        bool ended = false;
        try {
            press(rig.form->Command3);
        } catch (const Ended &) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(rig.ctx().link.EcuConnected, 0);
    }

    // The petrol switch's prompt asks the fitter to turn the car's switch to petrol, a
    // wait that lasts as long as he leaves it on gas: the window's close ends the program
    // there, the prompt's switch dropped and the stream stopped.
    void theProgramEndsWhileThePromptAsksForTheSwitch() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        rig.ecu().live.ecuState = 0x0006;  // the car's switch on gas
        press(rig.form->Command3);
        rig.sim.clearLog();
        bool prompted = false;
        QTimer fitter;
        fitter.setInterval(2);
        QObject::connect(&fitter, &QTimer::timeout, [&] {
            if (!form2(ctx).isVisible() || form2(ctx).Label1->text() != QLatin1String("T24"))
                return;
            fitter.stop();
            prompted = true;
            rig.form->close();
        });
        fitter.start();
        bool ended = false;
        try {
            press(menu(ctx).button("Command16"));
        } catch (const Ended &) {
            ended = true;
        }
        QVERIFY2(prompted, "the prompt to turn the switch");
        QVERIFY(ended || programEnds());
        // Ended by the program's own exit, not by its bound, which stops nothing.
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(rig.receivedOnce().last(), QStringLiteral("AA 37 00"));
        QVERIFY(!rig.form->page<Frame12>().isVisible());
    }

    // SAVE pressed twice 30 ms apart: the blocks go to the ECU once.
    void saveDoubleClickedWritesOnce() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        UserFilesPage &page = rig.form->page<UserFilesPage>();
        press(rig.form->Command1);
        press(menu(ctx).button("Command48"));
        QVERIFY(page.isVisible() && page.Command25->isEnabled());
        page.Combo1->setEditText(QStringLiteral("Fiat"));
        page.Combo2->setEditText(QStringLiteral("Doblo"));
        page.Combo10->setEditText(QStringLiteral("2010"));
        page.Combo3->setEditText(QStringLiteral("34 XY 77"));
        rig.sim.clearLog();
        bool pressed = false;
        QTimer::singleShot(testclock::wallMs(30), [&] {
            press(page.Command25);
            pressed = true;
        });
        press(page.Command25);
        QVERIFY(pressed);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(page.Label7->text(), QStringLiteral("T39"));
        QVERIFY(rig.settle());
        const QStringList sent = rig.received();
        QCOMPARE(sent.filter(QStringLiteral("46 42 02")).size(), 1);
        QCOMPARE(sent.filter(QStringLiteral("46 58 02")).size(), 1);
    }

    // The window closed on the live page after BENZİN → GAZ: the program's end takes the
    // ECU back as the page's ÇIKIŞ does, then ends; an ECU that falls silent first gets
    // the same commands written straight after the sequence's bound.
    void closedOnGasOnTheLivePage_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("frames flowing") << false;
        QTest::newRow("the ECU silent") << true;
    }
    void closedOnGasOnTheLivePage() {
        QFETCH(bool, silent);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        Frame12 &live = rig.form->page<Frame12>();
        press(rig.form->Command3);
        press(menu(ctx).button("Command16"));
        QVERIFY2(live.isVisible() && liveStreamRuns(rig), "the live page and its stream");
        press(live.Command54);
        QVERIFY2(rig.sim.waitUntil([&] { return !(rig.ecu().live.fuelState & 0x20) && ctx.jobs.JobCode == JobNone; },
                                   10000),
                 "the ECU on gas");
        if (silent)
            rig.ecu().silence(600000, rig.sim.nowMs());
        rig.sim.clearLog();
        QVERIFY(closeEndsTheProgram(*rig.form));
        QVERIFY(rig.ecuHasReadAll());
        QStringList sent = rig.receivedOnce();
        sent.removeAll(QStringLiteral("AA 37 02"));
        QCOMPARE(sent.mid(0, 3), (QStringList{"16 16 0F", "21 21 0A", "AA 37 00"}));
        QVERIFY(rig.ecu().live.fuelState & 0x20);
        QCOMPARE(rig.ecu().channels.gas, (std::array<bool, 4>{}));
        QVERIFY(rig.settle());  // the stream stopped
    }

    // A close while a click waits on what it began with the ECU: the click finishes
    // that (a write with its read-back, a read) and begins nothing after it, no page, no
    // stream, no channel mode; the program ends through its exit, within its bound
    // counted from the close. The setup wizard's SAVE closed during its petrol switch,
    // also with an ECU 300 ms late to answer; the wizard's write before the lambda page;
    // and the reads of two openers.
    void aCloseBeginsNothingAfterWhatTheClickBegan_data() {
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("lateMs");
        QTest::newRow("the wizard's SAVE") << int(WizardSave) << 0;
        QTest::newRow("the wizard's SAVE, the ECU 300 ms late") << int(WizardSave) << 300;
        QTest::newRow("İLERİ to the wizard's write") << int(WizardWrite) << 0;
        QTest::newRow("OTOMATIK AYAR") << int(AutoCalibrationOpener) << 0;
        QTest::newRow("VERI DENETLEME") << int(LiveDataOpener) << 0;
    }
    void aCloseBeginsNothingAfterWhatTheClickBegan() {
        QFETCH(int, click);
        QFETCH(int, lateMs);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        form.show();
        Ending ending;
        BoundFromTheClose bound;
        const auto close = [&] {
            bound.start();
            closeByWindow(form);
        };
        QPushButton *button = nullptr;
        QWidget *notOpened = nullptr;
        QByteArray closeAt;  // the message whose writing the close follows
        switch (click) {
        case WizardSave: {
            QVERIFY(wizardAt(rig, 6));
            UserFilesPage &files = form.page<UserFilesPage>();
            QVERIFY(files.isVisible() && files.Command25->isEnabled());
            files.Combo1->setEditText(QStringLiteral("Fiat"));
            files.Combo2->setEditText(QStringLiteral("Doblo"));
            files.Combo10->setEditText(QStringLiteral("2010"));
            files.Combo3->setEditText(QStringLiteral("wizard"));
            button = files.Command25;
            notOpened = &form.page<AutoCalibrationPage>();
            closeAt = QByteArray::fromHex("AA3702");  // during its petrol switch
            break;
        }
        case WizardWrite:
            QVERIFY(wizardAt(rig, 2));
            button = ctx.pages.get<Frame1>().Command68[0];
            notOpened = &form.page<LambdaPage>();
            closeAt = QByteArray::fromHex("465802");
            break;
        case AutoCalibrationOpener:
            press(form.Command2);
            button = menu(ctx).button("Command9");
            notOpened = &form.page<Frame11>();
            closeAt = QByteArray::fromHex("AA5802");
            break;
        case LiveDataOpener:
            press(form.Command3);
            button = menu(ctx).button("Command16");
            notOpened = &form.page<Frame12>();
            closeAt = QByteArray::fromHex("AA5802");
            break;
        }
        rig.ecu().faults.lateMs = lateMs;
        rig.settle();
        rig.sim.clearLog();
        closeOnceWritten(rig, closeAt, close);
        bool ended = false;
        try {
            press(button);
        } catch (const Ended &) {
            ended = true;
        }
        QVERIFY2(ended || programEnds(), "never came: the program's end");
        QVERIFY2(!ending.byBound && !bound.passed, "the end within its bound from the close, through the exit");
        QVERIFY(!notOpened->isVisible());
        QVERIFY(rig.ecuHasReadAll());
        const QStringList sent = rig.receivedOnce();
        QVERIFY(!sent.contains(QStringLiteral("21 21 05")) && !sent.contains(QStringLiteral("AA 4D 02")));
        if (click == WizardSave || click == WizardWrite)
            QVERIFY(sent.indexOf(QStringLiteral("46 58 02")) < afterLastRead(sent));  // read back
        QCOMPARE(sent.mid(afterLastRead(sent)), QStringList{QStringLiteral("AA 37 00")});
    }

    // The program's bound counts from the fitter's close: a SAVE whose read-back the ECU
    // draws out (900 ms late to answer, each block asked for three times in vain) is cut
    // by it while the read-back runs, its write gone whole to the ECU.
    void theBoundCountsFromTheClose() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        form.show();
        UserFilesPage &page = form.page<UserFilesPage>();
        press(form.Command1);
        press(menu(ctx).button("Command48"));
        QVERIFY(page.isVisible() && page.Command25->isEnabled());
        page.Combo1->setEditText(QStringLiteral("Fiat"));
        page.Combo2->setEditText(QStringLiteral("Doblo"));
        page.Combo10->setEditText(QStringLiteral("2010"));
        page.Combo3->setEditText(QStringLiteral("34 XY 77"));
        Ending ending;
        rig.ecu().faults.lateMs = 900;
        // The close during SAVE's petrol switch; from the write on, each block is asked
        // for three times in vain.
        auto written = std::make_shared<QByteArray>();
        rig.writeWatcher = [&rig, &form, written](int byte) {
            written->append(char(byte));
            if (written->size() == 3 && written->endsWith(QByteArray::fromHex("AA3702")))
                QTimer::singleShot(0, &form, [&form] { closeByWindow(form); });
            if (written->endsWith(QByteArray::fromHex("465802"))) {
                rig.ecu().faults.noReply = 3;
                rig.ecu().faults.configNoReply = 3;
            }
        };
        rig.sim.clearLog();
        bool ended = false;
        try {
            press(page.Command25);
        } catch (const Ended &) {
            ended = true;
        }
        QVERIFY2(ended || programEnds(), "never came: the program's end");
        QVERIFY(ending.byBound);
        const QStringList sent = rig.receivedOnce();
        const qsizetype write = sent.indexOf(QStringLiteral("46 58 02"));
        QVERIFY(write >= 0 && sent.indexOf(QStringLiteral("AA 58 02"), write) > write);
        QVERIFY(!sent.contains(QStringLiteral("21 21 05")));
    }

    // The window closed at page 5 of a program load: the load goes on to its end, the
    // image whole in the ECU and verified, and then the program ends.
    void closeDuringAProgramLoadWaitsForIt() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().setVersionCode(41);
        const QString path = rig.root.systemFile(QStringLiteral("TK tip/v41.vq41"));
        const QByteArray image = writeImageFile(path);
        platform::setFileAnswerer([path](const platform::FileRequest &) { return path; });
        rig.form->show();
        rig.sim.clearLog();
        bool closed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!closed && rig.ecu().imagePagesReceived() >= 5) {
                closed = true;
                rig.form->close();
            }
        });
        watch.start(1);
        press(rig.form->Command4);
        press(menu(ctx).button("Command20"));
        QVERIFY2(closed, "the close came after the pages");
        QVERIFY2(programEnds(60000), "never came: the program's end after the load");
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(rig.ecu().image, image);
        const QStringList sent = rig.receivedOnce();
        const qsizetype done = sent.indexOf(QStringLiteral("E9 E9 E9"));
        QVERIFY2(done >= 0, "the ECU was told the image arrived whole");
        QCOMPARE(sent.mid(done), (QStringList{"E9 E9 E9", "AA 37 00"}));
    }
};

int main(int argc, char **argv) {
    // The program's end is watched by the exception it throws here; Qt's own event
    // loop lets it through from the posted event that carries a kept close.
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    TestOneClickE2E test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_oneclick_e2e.moc"
