#include "calibration/form2.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/screen.h"
#include "link/requestmodes.h"
#include "platform/dialogs.h"
#include "settings/configpanel.h"
#include "settings/frame9.h"
#include "shell/frame12.h"
#include "shell/mainmenu.h"
#include "support/imagefile.h"
#include "support/linkrig.h"
#include "support/temproot.h"
#include "support/windows.h"
#include "ui/screen.h"
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The progress and prompt window closed by the window system (its title bar's X or
// Alt+F4, a close through its window) or by Esc, against the simulated ECU: a notice
// goes as its KAPAT takes it, to a main window that takes the next click; work under
// way keeps its window, and the work ends it as ever. A notice stays until the fitter
// closes it; the petrol switch's window shows its own line alone.
namespace {

enum Notice {
    SwitchGivesUp,  // the ECU silent: the petrol switch gives up
    ReadFails,      // the configuration block never comes
    SemiFirmware,   // the first read of the run, from a semi ECU
    AdapterPulled,  // the adapter pulled while a program load's pages go
};
enum Close { WindowSystem, EscKey };

void press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }

void closeWindow(Form2 &window, Close how) {
    if (how == WindowSystem)
        window.windowHandle()->close();
    else
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
}

// The window in view with its bar and no button: work under way.
bool busyView(Form2 &window) {
    return window.isVisible() && window.ProgressBar1->isVisibleTo(&window) &&
           !window.Command4->isVisibleTo(&window);
}

// The detail lines as the fitter reads them: blanks read as nothing.
QStringList detailsShown(Form2 &window) {
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        if (window.Label2[i]->isVisibleTo(&window) && !window.Label2[i]->text().trimmed().isEmpty())
            shown << window.Label2[i]->text();
    return shown;
}

// The buttons of the window the fitter can press.
QStringList buttonsShown(Form2 &window) {
    QStringList shown;
    for (QPushButton *button : {window.Command1, window.Command2, window.Command3, window.Command4})
        if (button->isVisibleTo(&window))
            shown << button->objectName();
    return shown;
}

// YAPILANDIRMA → SEVİYE AYARI on a semi ECU (1.09 semi, code 47), the tool's first read
// of the run: the fuel level page opens under the semi notice, and its stream runs on.
// false, with the wait named, when ten frames of the page never come.
bool openFuelLevelOnSemiEcu(LinkRig &rig) {
    Form1 &form = *rig.form;
    rig.ecu().setVersionCode(47);
    rig.ecu().live.fuelLevelV = 3.25;
    press(form.Command12);
    press(menu(rig.ctx()).button("Command14"));
    Frame9 &page = form.page<Frame9>();
    if (!page.isVisible()) {
        qWarning("the fuel level page did not open");
        return false;
    }
    const int sentAtOpening = rig.ecu().framesSent();
    if (!rig.sim.waitUntil([&] {
            return rig.ecu().framesSent() >= sentAtOpening + 10 && page.Text4[0]->text() == QLatin1String("3.25");
        }, 30000)) {
        qWarning("never came: ten frames of the fuel level page's stream");
        return false;
    }
    return true;
}

// ECU RESET on a 1.09 ECU (version 41), its dialog answered with a sound image.
void startProgramLoad(LinkRig &rig) {
    rig.ecu().setVersionCode(41);
    const QString path = rig.root.systemFile(QStringLiteral("TK tip/v41.vq41"));
    writeImageFile(path);
    platform::setFileAnswerer([path](const platform::FileRequest &) { return path; });
    press(rig.form->Command4);
    press(menu(rig.ctx()).button("Command20"));
}

}  // namespace

class TestProgressWindowE2E : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { platform::setFileAnswerer({}); }

    // Every notice over the disabled main window, closed by the window system or Esc:
    // it goes as KAPAT takes it, and with the ECU answering again a main button opens
    // its menu. A program load's pages, before the adapter is pulled, keep their window.
    void aNoticeClosedByTheWindowSystem_data() {
        QTest::addColumn<int>("notice");
        QTest::addColumn<int>("how");
        const std::pair<Notice, const char *> notices[] = {
            {SwitchGivesUp, "the petrol switch's give-up"},
            {ReadFails, "a failed read"},
            {SemiFirmware, "the semi notice"},
            {AdapterPulled, "a load cut by a lost link"},
        };
        for (const auto &[notice, name] : notices) {
            QTest::addRow("%s, its window closed", name) << int(notice) << int(WindowSystem);
            QTest::addRow("%s, Esc", name) << int(notice) << int(EscKey);
        }
    }
    void aNoticeClosedByTheWindowSystem() {
        QFETCH(int, notice);
        QFETCH(int, how);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        Form2 &window = form2(ctx);
        Frame12 &live = form.page<Frame12>();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QString headline;
        bool pagesKeptTheirWindow = false;
        qint64 pulledAt = 0;
        switch (Notice(notice)) {
        case SwitchGivesUp:
        case ReadFails:
        case SemiFirmware:
            if (notice == SwitchGivesUp)
                rig.ecu().faults.noReply = -1;
            else if (notice == ReadFails)
                rig.ecu().faults.configNoReply = -1;
            else
                rig.ecu().setVersionCode(45);
            headline = notice == SemiFirmware ? QStringLiteral("T72") : QStringLiteral("T46");
            press(form.Command3);
            press(menu(ctx).button("Command16"));
            QCOMPARE(live.isVisible(), notice == SemiFirmware);
            break;
        case AdapterPulled: {
            headline = QStringLiteral("T12");
            QTimer fitter;
            fitter.setInterval(2);
            connect(&fitter, &QTimer::timeout, [&] {
                if (rig.ecu().imagePagesReceived() < 3 || !busyView(window))
                    return;
                fitter.stop();
                closeWindow(window, Close(how));
                pagesKeptTheirWindow = busyView(window) && window.Label1->text() == QLatin1String("T49") &&
                                       !form.isEnabled();
                rig.sim.unplug();
                pulledAt = rig.sim.nowMs();
            });
            fitter.start();
            startProgramLoad(rig);
            QVERIFY2(!fitter.isActive(), "never came: the load's pages");
            QVERIFY2(pagesKeptTheirWindow, "the pages' progress went on in its window");
            break;
        }
        }
        QVERIFY(window.isVisible());
        QCOMPARE(window.Label1->text(), headline);
        QVERIFY(window.Command4->isVisibleTo(&window));
        QVERIFY(!form.isEnabled());

        closeWindow(window, Close(how));
        QVERIFY(!window.isVisible());
        QVERIFY(form.isEnabled());
        QCOMPARE(window.Label1->text(), QStringLiteral(" "));  // as KAPAT leaves it

        // The ECU answers again; the main window takes the next click.
        rig.ecu().faults = {};
        if (notice == AdapterPulled) {
            // The ECU takes the rest of the image for as long as bytes keep coming less
            // than 5 s apart: once it has given the cut image up, a search finds it.
            QVERIFY2(rig.sim.waitUntil([&] { return rig.sim.nowMs() - pulledAt > 5000; }, 10000),
                     "the ECU giving the image up");
            QVERIFY2(rig.sim.plugIn(), qPrintable(rig.sim.errorString()));
        }
        if (notice == SemiFirmware) {
            press(live.Command58);
            QVERIFY(!live.isVisible());
        }
        press(form.Command1);
        QCOMPARE(menu(ctx).CurrentMenu, int(MenuProgramming));
        QVERIFY(menu(ctx).button("Command48")->isVisible());
        QVERIFY(form.isEnabled() && !window.isVisible());
        QVERIFY(rig.settle());
    }

    // Work under way with nothing to press keeps its window whatever closes it: the read
    // goes on to its page, and the petrol switch's text stays until the car's switch is
    // turned to petrol, then the page opens.
    void workUnderWayKeepsItsWindow_data() {
        QTest::addColumn<bool>("switchOnGas");
        QTest::addColumn<int>("how");
        QTest::newRow("the read's progress, its window closed") << false << int(WindowSystem);
        QTest::newRow("the read's progress, Esc") << false << int(EscKey);
        QTest::newRow("the petrol switch's text, its window closed") << true << int(WindowSystem);
        QTest::newRow("the petrol switch's text, Esc") << true << int(EscKey);
    }
    void workUnderWayKeepsItsWindow() {
        QFETCH(bool, switchOnGas);
        QFETCH(int, how);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        Form2 &window = form2(ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (switchOnGas)
            rig.ecu().live.ecuState = 0x0006;
        const QString text = switchOnGas ? QStringLiteral("T24") : QStringLiteral("T45");
        press(form.Command3);
        bool tried = false;
        bool kept = false;
        QTimer fitter;
        fitter.setInterval(2);
        connect(&fitter, &QTimer::timeout, [&] {
            if (!window.isVisible() || window.Label1->text() != text)
                return;
            fitter.stop();
            tried = true;
            closeWindow(window, Close(how));
            QCoreApplication::processEvents();
            kept = window.isVisible() && window.Label1->text() == text && !form.isEnabled() &&
                   (switchOnGas || busyView(window));
            if (switchOnGas)
                rig.ecu().live.ecuState = 0;  // the fitter turns the car's switch
        });
        fitter.start();
        press(menu(ctx).button("Command16"));
        QVERIFY2(tried, "never came: the work's window");
        QVERIFY2(kept, "the window stayed with its work");
        QVERIFY(form.page<Frame12>().isVisible());
        QVERIFY(!window.isVisible());
        QVERIFY(form.isEnabled());
        QCOMPARE(ctx.flags.TransferFailed, 0);
    }

    // The semi notice of the run's first read, over the fuel level page whose frames run
    // beneath it, stays until the fitter closes it; then the page is his.
    void theSemiNoticeStaysOverTheFuelLevelPage() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        Form2 &window = form2(ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QVERIFY(openFuelLevelOnSemiEcu(rig));
        QVERIFY2(window.isVisible(), "the semi notice is still up after ten frames");
        QCOMPARE(window.Label1->text(), QStringLiteral("T72"));
        QCOMPARE(detailsShown(window), (QStringList{"T73", "T74", "T75"}));
        QCOMPARE(buttonsShown(window), QStringList{"Command4"});
        QVERIFY(!form.isEnabled());

        press(window.Command4);
        QVERIFY(!window.isVisible());
        QVERIFY(form.isEnabled());
        // The page's stream goes on, and its exit stops it.
        const int sent = rig.ecu().framesSent();
        QVERIFY(rig.sim.waitUntil([&] { return rig.ecu().framesSent() >= sent + 3; }, 30000));
        QVERIFY(!window.isVisible());
        press(ctx.pages.get<Frame1>().Command23);
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 30000),
                 "never came: the stream's stop after the panel's exit");
        QVERIFY(rig.settle());
        QVERIFY(form.isEnabled() && !window.isVisible());
    }

    // After the semi notice over the fuel level page, TEŞHİS → VERİ DENETLEME: the petrol
    // switch's window (its wait for a silent ECU, its prompt while the car's switch is on
    // gas) shows its own line alone, nothing the notice left and no button, over a main
    // window that stays disabled until the switch ends.
    void theSwitchShowsItsLineAlone_data() {
        QTest::addColumn<bool>("switchOnGas");
        QTest::newRow("the wait for a silent ECU") << false;
        QTest::newRow("the prompt while the switch is on gas") << true;
    }
    void theSwitchShowsItsLineAlone() {
        QFETCH(bool, switchOnGas);
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        Form2 &window = form2(ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QVERIFY(openFuelLevelOnSemiEcu(rig));
        // The notice taken down as a frame's job takes the window down, not by KAPAT: its
        // lines and its KAPAT stay behind in the window for the next view to deal with.
        QVERIFY(window.isVisible());
        ctx.progress.hideAndEnableMain();
        QVERIFY(form.isEnabled());
        press(ctx.pages.get<Frame1>().Command23);
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 30000),
                 "never came: the stream's stop after the panel's exit");
        QVERIFY(rig.settle());

        if (switchOnGas)
            rig.ecu().live.ecuState = 0x0006;
        else
            rig.ecu().faults.noReply = -1;
        const QString line = switchOnGas ? QStringLiteral("T24") : QStringLiteral("T42");
        press(form.Command3);
        bool seen = false;
        QStringList details;
        QStringList buttons;
        bool barShown = false;
        bool mainEnabled = false;
        int looks = 0;
        QTimer fitter;
        fitter.setInterval(2);
        connect(&fitter, &QTimer::timeout, [&] {
            if (!window.isVisible() || window.Label1->text() != line)
                return;
            seen = true;
            details << detailsShown(window);
            buttons << buttonsShown(window);
            barShown = barShown || window.ProgressBar1->isVisibleTo(&window);
            mainEnabled = mainEnabled || form.isEnabled();
            // A while of the wait looked at, then the fitter turns the car's switch.
            if (switchOnGas && ++looks == 50)
                rig.ecu().live.ecuState = 0;
        });
        fitter.start();
        press(menu(ctx).button("Command16"));
        fitter.stop();
        QVERIFY2(seen, qPrintable(QStringLiteral("never came: the switch's line ") + line));
        details.removeDuplicates();
        buttons.removeDuplicates();
        QCOMPARE(details, QStringList());
        QCOMPARE(buttons, QStringList());
        QVERIFY(!barShown);
        QVERIFY2(!mainEnabled, "the main window was enabled while the switch ran");

        Frame12 &live = form.page<Frame12>();
        if (switchOnGas) {
            // The switch turned: the page opens, the window gone.
            QVERIFY(live.isVisible());
            QVERIFY(!window.isVisible() && form.isEnabled());
        } else {
            // The wait gave up: its notice, closed by its KAPAT; nothing opened.
            QVERIFY(!live.isVisible());
            QCOMPARE(window.Label1->text(), QStringLiteral("T46"));
            QCOMPARE(detailsShown(window), (QStringList{"T47", "T48"}));
            QCOMPARE(buttonsShown(window), QStringList{"Command4"});
            QVERIFY(!form.isEnabled());
            press(window.Command4);
            QVERIFY(form.isEnabled() && !window.isVisible());
        }
    }

    // A prompt's window closed gives the answer that stops: the pending job dropped.
    void aPromptClosedDropsItsJob() {
        TempRoot root;
        Form1 form;
        Context &ctx = form.context();
        Form2 &window = form2(ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ctx.jobs.JobCode = JobLiveStop;
        window.setHeadline(QStringLiteral("?"));
        window.showOverMain();  // TAMAM, GERİ and ÇIKIŞ as the design shows them
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.Command2->isVisibleTo(&window) && !form.isEnabled());
        closeWindow(window, WindowSystem);
        QVERIFY(!window.isVisible());
        QVERIFY(form.isEnabled());
        QCOMPARE(ctx.jobs.JobCode, int(JobNone));
    }
};

QTEST_MAIN(TestProgressWindowE2E)
#include "test_progresswindow_e2e.moc"
