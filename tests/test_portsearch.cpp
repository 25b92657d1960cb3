#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/requestmodes.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "settings/ecuread.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "support/linkrig.h"
#include "shell/mainmenu.h"
#include "support/windows.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "support/testclock.h"

// Finding the ECU's port: the probe of COM1..COM18, the status box, the boot-loader
// answer.
class TestPortSearch : public QObject {
    Q_OBJECT

    static QLineEdit *statusBox(LinkRig &rig) {
        return rig.form->findChild<QLineEdit *>(QStringLiteral("Text1(0)"));
    }

private slots:
    void cleanup() { platform::setDeviceAccessCheck({}); }

    void ecuOnCom3WithCom1AndCom2Absent() {
        LinkRig rig(3);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        QCOMPARE(statusBox(rig)->text(), QStringLiteral("T51 (COM3)"));
        QCOMPARE(textColour(statusBox(rig)), colours::Green);
        QCOMPARE(ctx.link.PortLabel, QStringLiteral("T51 (COM3)"));
        QVERIFY(!ctx.timers[Timer19PortSearch].enabled());
        QCOMPARE(ctx.link.EcuConnected, 1);
        QVERIFY(ctx.port.isOpen());
        QCOMPARE(ctx.port.portNumber(), 3);
        // The probe, then job 23 on the next frame stops the stream; nothing after.
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
        QVERIFY(rig.sim.log()[1].frame >= 1);  // after the probe's frame and one more
        QCOMPARE(ctx.link.RequestMode, ModeIdle);

        // Found once: the next caller goes on at once, without a search.
        rig.sim.clearLog();
        QVERIFY(awaitPortSearch(ctx));
        QTest::qWait(testclock::wallMs(150));
        QVERIFY(rig.received().isEmpty());
    }

    // Devices that are there but are no serial port, or have gone: passed over.
    void unusableDevicesArePassedOver() {
        LinkRig rig(3);
        rig.root.mapPorts({{1, "/dev/null"}, {2, "/dev/ttyGONE"}, {3, rig.sim.slavePath()}});
        QVERIFY(rig.connect());
        QCOMPARE(rig.ctx().port.portNumber(), 3);
        QCOMPARE(statusBox(rig)->text(), QStringLiteral("T51 (COM3)"));
    }

    // Another device chattering on a lower port is not taken for the ECU: its bytes
    // hold the frame's reply code but never good markers, so its probe times out and
    // the search goes on to the ECU.
    void noisyPortIsPassedOver() {
        LinkRig rig(3);
        ecusim::PtySim noisy;
        noisy.engine().faults.noise = true;
        rig.root.mapPorts({{1, noisy.slavePath()}, {3, rig.sim.slavePath()}});
        QVERIFY(rig.connect());
        QVERIFY(noisy.engine().log.size() >= 1);  // COM1 was probed
        QCOMPARE(rig.ctx().port.portNumber(), 3);
        QCOMPARE(statusBox(rig)->text(), QStringLiteral("T51 (COM3)"));
        QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
    }

    // The adapter pulled out and plugged back in: the status box says no ECU answers
    // and the settings read is forgotten; the next main button or page opener finds
    // the ECU again and the read goes through.
    void lostPortIsSearchedAgain_data() {
        QTest::addColumn<bool>("byMainButton");
        QTest::newRow("main button") << true;
        QTest::newRow("page opener") << false;
    }
    void lostPortIsSearchedAgain() {
        QFETCH(bool, byMainButton);
        LinkRig rig(3);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        QCOMPARE(readSettingsUnlessRead(ctx), SettingsRead::ReadNow);
        QVERIFY(rig.settle());

        rig.sim.unplug();
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.EcuConnected == 0; }, 5000));
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
        QVERIFY(!ctx.port.isOpen());
        // No search runs until a main button or an opener asks for one: the box says so,
        // naming the buttons that search; the tools menu does not.
        QCOMPARE(statusBox(rig)->text(), ui::text(ui::Msg::LinkLost, ctx.texts.LangIndex)
                                             .arg("PROGRAMLAMA", "YAPILANDIRMA", "AYARLAR", "TESHIS"));
        QVERIFY(!statusBox(rig)->text().contains(rig.form->Command4->text()));
        QCOMPARE(textColour(statusBox(rig)), colours::readableOn(colours::LightRed, colours::White));
        QVERIFY(!ctx.timers[Timer19PortSearch].enabled());

        QVERIFY2(rig.sim.plugIn(), qPrintable(rig.sim.errorString()));
        rig.sim.clearLog();
        if (byMainButton) {
            rig.form->Command3->click();
            QVERIFY(rig.settle());
        } else {
            QCOMPARE(readSettingsUnlessRead(ctx), SettingsRead::ReadNow);
        }
        QCOMPARE(ctx.link.EcuConnected, 1);
        QCOMPARE(ctx.port.portNumber(), 3);
        QCOMPARE(statusBox(rig)->text(), QStringLiteral("T51 (COM3)"));
        // The probe first; the opener then switches to petrol and reads both blocks.
        if (byMainButton) {
            QCOMPARE(rig.receivedOnce(), (QStringList{"AA 37 02", "AA 37 00"}));
        } else {
            const QStringList sent = rig.received();
            QCOMPARE(sent.value(0), QStringLiteral("AA 37 02"));
            QVERIFY(sent.indexOf("AA 58 02") > sent.indexOf("AA 37 00"));
            QVERIFY(sent.lastIndexOf("AA 42 02") > sent.indexOf("AA 58 02"));
            QCOMPARE(ctx.link.EcuSettingsRead, 1);
        }
    }

    // The adapter pulled on the live data page: the status box says to leave the page
    // first, and names the buttons that search once the page is left. TESHIS then
    // searches: nothing in the column still in view opens meanwhile, and the injection
    // times page opened once the ECU is found again shows no value until a frame of
    // this connection gives one.
    void nothingOpensWhileTheSearchRuns() {
        LinkRig rig(3);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        rig.form->Command3->click();
        menu(ctx).button("Command16")->click();
        Frame12 &live = rig.form->page<Frame12>();
        QVERIFY(live.isVisible());
        Frame4 &times = rig.form->page<Frame4>();
        QLineEdit *petrol = times.Text1[Frame4::PetrolBox[0]];
        QVERIFY2(rig.sim.waitUntil([&] { return !petrol->text().trimmed().isEmpty(); }), "the petrol times");

        rig.sim.unplug();
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.EcuConnected == 0; }), "the link lost");
        QCOMPARE(statusBox(rig)->text(), ui::text(ui::Msg::LinkLostOnPage, ctx.texts.LangIndex));
        live.Command58->click();
        QCOMPARE(statusBox(rig)->text(), ui::text(ui::Msg::LinkLost, ctx.texts.LangIndex)
                                             .arg("PROGRAMLAMA", "YAPILANDIRMA", "AYARLAR", "TESHIS"));
        QPushButton *timesButton = menu(ctx).button("Command55");
        QVERIFY(timesButton->isVisible() && timesButton->isEnabled());

        // While TESHIS waits for the search: the column is greyed, a click opens nothing.
        bool searched = false, enabledDuring = true, openedDuring = true;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, &watch, [&] {
            if (searched || !ctx.timers[Timer19PortSearch].enabled())
                return;
            searched = true;
            watch.stop();
            enabledDuring = timesButton->isVisible() && timesButton->isEnabled();
            timesButton->click();
            openedDuring = times.isVisible();
            if (!rig.sim.plugIn())
                qWarning() << "no terminal:" << rig.sim.errorString();
        });
        watch.start();
        rig.form->Command3->click();
        QVERIFY2(searched, "never came: the search");
        QVERIFY(!enabledDuring);
        QVERIFY(!openedDuring);
        QCOMPARE(ctx.link.EcuConnected, 1);
        QVERIFY(timesButton->isEnabled());

        // The ECU found again, but silent: the page opens empty.
        QVERIFY(rig.settle());
        rig.ecu().silence(60000, rig.sim.nowMs());
        timesButton->click();
        QVERIFY(times.isVisible());
        for (const auto &[box, control] : times.Text1.items())
            QVERIFY2(control->text().trimmed().isEmpty(), qPrintable(control->objectName() + ": " + control->text()));
    }

    // A search after a lost link begins as the first one does: from the press the status
    // box says it searches, and the probe leaves at the search's first tick, not a whole
    // cycle (7 s) after the press.
    void aSearchAfterALostLinkBeginsAtOnce() {
        LinkRig rig(3);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.form->show();
        rig.sim.unplug();
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.EcuConnected == 0; }), "the link lost");
        QVERIFY2(rig.sim.plugIn(), qPrintable(rig.sim.errorString()));
        rig.sim.clearLog();

        // The status box as the first event let run in the button's wait finds it.
        QString statusAtPress;
        QColor colourAtPress;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, &watch, [&] {
            if (!ctx.timers[Timer19PortSearch].enabled())
                return;
            watch.stop();
            statusAtPress = statusBox(rig)->text();
            colourAtPress = textColour(statusBox(rig));
        });
        testclock::Stopwatch sincePress;
        qint64 probeAt = -1;
        rig.writeWatcher = [&](int) {
            if (probeAt < 0)
                probeAt = sincePress.toolMs();
        };
        watch.start();
        sincePress.restart();
        QTest::mouseClick(rig.form->Command3, Qt::LeftButton);
        QCOMPARE(statusAtPress, QStringLiteral("T42"));
        QCOMPARE(colourAtPress, colours::readableOn(colours::LightBlue, colours::White));
        QVERIFY2(probeAt >= 0 && probeAt < 7000, qPrintable(QString::number(probeAt)));
        QCOMPARE(ctx.link.EcuConnected, 1);
        QCOMPARE(rig.receivedOnce().value(0), QStringLiteral("AA 37 02"));
    }

    // A main button clicked while ECU RESET's search waits on a probe: the click is
    // acted on once the search has found the port, and ECU RESET goes on as well. A
    // click that waited for the search inside the probe's wait would never return.
    void mainButtonDuringEcuResetSearch() {
        LinkRig rig(3);
        Context &ctx = rig.ctx();
        rig.ecu().setVersionCode(70);  // no image family: ECU RESET ends after its read
        bool clicked = false;
        rig.writeWatcher = [&](int byte) {
            if (byte != 0x02 || clicked || ctx.link.SearchCycleRunning != 1)
                return;
            clicked = true;  // the probe is out; the click comes while it waits
            QTimer::singleShot(0, rig.form.get(), [&] { rig.form->Command3->click(); });
        };
        menu(ctx).button(QStringLiteral("Command20"))->click();
        QVERIFY(clicked);
        QCOMPARE(ctx.link.EcuConnected, 1);
        QCOMPARE(ctx.link.EcuSettingsRead, 1);  // ECU RESET's read went through
        QVERIFY(QTest::qWaitFor([&] { return menu(ctx).CurrentMenu == MenuDiagnostics; }, 5000));
        for (QPushButton *b : {rig.form->Command1, rig.form->Command12, rig.form->Command2, rig.form->Command3})
            QVERIFY(b->isEnabled());
    }

    // A device that is there but that this user may not open is named once in the
    // status line with the fix; once allowed, the next cycle finds the ECU on it.
    void deniedDeviceIsNamedWithTheFix() {
        LinkRig rig(3);
        const QString device = rig.device;
        bool denied = true;
        platform::setDeviceAccessCheck([&](const QString &path) { return !(denied && path == device); });
        Context &ctx = rig.ctx();
        QStringList shown;
        connect(statusBox(rig), &QLineEdit::textChanged, this, [&](const QString &text) { shown << text; });
        ctx.timers[Timer19PortSearch].setEnabled(true);
        // Two cycles, a second apart: each names the device once.
        QVERIFY(rig.sim.waitUntil([&] { return shown.size() >= 4; }, 5000));
        const QString note = ui::text(ui::Msg::PortDenied, ctx.texts.LangIndex).arg(device);
        QVERIFY(note.contains(QLatin1String("dialout")));
        QCOMPARE(shown.mid(0, 4), (QStringList{"T42", note, "T42", note}));
        QCOMPARE(textColour(statusBox(rig)), colours::readableOn(colours::LightRed, colours::White));
        QVERIFY(rig.received().isEmpty());

        denied = false;
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.EcuConnected == 1; }, 5000));
        QCOMPARE(statusBox(rig)->text(), QStringLiteral("T51 (COM3)"));
    }

    void silentPortsThenANewCycle() {
        LinkRig rig(18);
        rig.ecu().faults.noReply = -1;
        Context &ctx = rig.ctx();
        QStringList shown;
        connect(statusBox(rig), &QLineEdit::textChanged, this, [&](const QString &text) {
            shown << text + QLatin1Char(' ') + textColour(statusBox(rig)).name();
        });
        ctx.timers[Timer19PortSearch].setEnabled(true);
        QVERIFY(rig.sim.waitUntil([&] { return statusBox(rig)->text() == QLatin1String("T52"); }, 3000));
        const QString red = colours::readableOn(colours::LightRed, colours::White).name();
        QCOMPARE(shown, (QStringList{"T42 #0000ff", "T52 " + red}));
        QCOMPARE(textColour(statusBox(rig)), colours::readableOn(colours::LightRed, colours::White));
        QVERIFY(!ctx.port.isOpen());
        QCOMPARE(rig.received(), QStringList{"AA 37 02"});
        QCOMPARE(ctx.timers[Timer19PortSearch].interval(), 7000);
        QVERIFY(ctx.timers[Timer19PortSearch].enabled());

        // 7 s after the first cycle began, the next one probes again.
        QVERIFY(rig.sim.waitUntil([&] { return rig.received().size() == 2; }, 9000));
        QCOMPARE(shown, (QStringList{"T42 #0000ff", "T52 " + red, "T42 #0000ff", "T52 " + red}));
        QCOMPARE(ctx.link.EcuConnected, 0);
        ctx.timers[Timer19PortSearch].setEnabled(false);
    }

    // A port that opened but did not answer, and no COM18: the ECU is what did not
    // answer, and the next cycle comes a second later all the same.
    void silentPortAndNoCom18() {
        LinkRig rig(3);
        rig.ecu().faults.noReply = -1;
        Context &ctx = rig.ctx();
        ctx.timers[Timer19PortSearch].setEnabled(true);
        QVERIFY2(rig.sim.waitUntil([&] { return statusBox(rig)->text() == QLatin1String("T52"); }, 3000),
                 "never came: T52");
        QCOMPARE(ctx.timers[Timer19PortSearch].interval(), 1000);
        ctx.timers[Timer19PortSearch].setEnabled(false);
    }

    void noCom18RetriesAfterOneSecond() {
        LinkRig rig(5);
        rig.root.mapPorts({});
        Context &ctx = rig.ctx();
        ctx.link.EcuSettingsRead = 1;
        ctx.timers[Timer19PortSearch].setEnabled(true);
        QVERIFY(rig.sim.waitUntil([&] { return statusBox(rig)->text() == QLatin1String("T53"); }, 2000));
        QCOMPARE(textColour(statusBox(rig)), colours::readableOn(colours::LightRed, colours::White));
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
        QCOMPARE(ctx.timers[Timer19PortSearch].interval(), 1000);
        QVERIFY(ctx.timers[Timer19PortSearch].enabled());
        ctx.timers[Timer19PortSearch].setEnabled(false);
    }

    // The probe's time-out comes while the boot-loader message still waits for the
    // fitter: the answer stands and the port is found.
    void bootloaderFoundWhenTheMessageIsAnsweredLate() {
        LinkRig rig(2);
        // An ECU without a program answers every probe with its boot loader: a probe that
        // a busy machine let time out is answered the same on the next cycle.
        rig.ecu().faults.bootloader = -1;
        QStringList messages;
        platform::setMessageAnswerer([&](const platform::MessageRequest &request) {
            messages << request.text;
            QTest::qWait(testclock::wallMs(1000));
            return platform::Answer::Ok;
        });
        Context &ctx = rig.ctx();
        QVERIFY(awaitPortSearch(ctx));
        QCOMPARE(messages, QStringList{"T61"});
        QCOMPARE(ctx.link.EcuConnected, 1);
        QCOMPARE(ctx.link.BootloaderSeen, 1);
        QCOMPARE(ctx.port.portNumber(), 2);
        QCOMPARE(statusBox(rig)->text(), QStringLiteral("T51 (COM2)"));
        QCOMPARE(rig.receivedOnce(), QStringList{"AA 37 02"});

        // The tools menu, forced.
        QCOMPARE(menu(ctx).CurrentMenu, 5);
        QCOMPARE(ctx.jobs.JobCode, JobLiveStop);
        for (QPushButton *main : {form1(ctx).Command1, form1(ctx).Command2, form1(ctx).Command3,
                                  form1(ctx).Command12})
            QVERIFY(!main->isEnabled());
        QCOMPARE(backColour(form1(ctx).Command4), QColor(192, 255, 192));
        QCOMPARE(backColour(form1(ctx).Command12), QColor(51, 51, 153));
        QVERIFY(menu(ctx).button("Command18")->isVisibleTo(form1(ctx).window()));
        QVERIFY(menu(ctx).button("Command20")->isVisibleTo(form1(ctx).window()));
        for (int i = 0; i < 3; ++i)
            QVERIFY(menu(ctx).button(QStringLiteral("Command75(%1)").arg(i))->isVisibleTo(form1(ctx).window()));

        // A second boot-loader answer in the run is dropped as a stray reply code.
        rig.ecu().faults.bootloader = 1;
        ctx.link.ProbeAnswer = 0;
        ctx.timers[Timer6ProbeTimeout].setEnabled(false);
        sor(ctx);
        QCOMPARE(ctx.link.ProbeAnswer, 2);
        QCOMPARE(messages.size(), 1);
    }
};

QTEST_MAIN(TestPortSearch)
#include "test_portsearch.moc"
