#include "calibration/frame13.h"
#include "link/livevalues.h"
#include "settings/ecublocks.h"
#include "settings/userfilespage.h"
#include "shell/form1.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "shell/languagepage.h"
#include "shell/languages.h"
#include "shell/livedisplay.h"
#include "shell/mainmenu.h"
#include "shell/testpanel.h"
#include "support/linkrig.h"
#include "support/looks.h"
#include "support/temproot.h"
#include "support/windows.h"
#include "ui/colours.h"
#include "ui/context.h"
#include "ui/controls.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

// What the whole-window pages of the main window show, in the shipped language files of
// both languages: the page blue behind them, and every caption readable on what it
// stands on, each button's on the face the style paints for it, enabled and disabled;
// and the test panel's greyed captions.
class TestPagesLook : public QObject {
    Q_OBJECT
private slots:
    void everyPageReadsOnThePageBlue_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("TURKCE") << QStringLiteral("TURKCE");
        QTest::newRow("ENGLISH") << QStringLiteral("ENGLISH");
    }
    void everyPageReadsOnThePageBlue() {
        QFETCH(QString, language);
        TempRoot root;
        Form1 form;
        Context &ctx = form.context();
        ctx.texts.LangIndex = language == QLatin1String("TURKCE") ? 0 : 1;
        QVERIFY(!langyukle(ctx, language));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.menukapat();

        Frame12 &live = form.page<Frame12>();
        Frame13 &road = form.page<Frame13>();
        UserFilesPage &files = form.page<UserFilesPage>();
        files.Label7->setText(ctx.texts.LangText[39]);  // a write's outcome
        QWidget *const pages[] = {&live, &form.page<Frame4>(), &road, &files, &form.page<LanguagePage>()};
        QStringList found;
        for (QWidget *page : pages) {
            page->show();
            if (!page->autoFillBackground() || page->palette().color(QPalette::Window) != colours::PageBlue)
                found << page->objectName() + QStringLiteral(" not on the page blue");
            for (const bool onPetrol : {true, false}) {
                live.showFuelButton(onPetrol, ctx.texts.LangText[onPetrol ? 20 : 19]);
                road.showFuelButton(onPetrol);
                // Disabled: as behind the progress window, or a button its page disables.
                for (const bool enabled : {true, false}) {
                    page->setEnabled(enabled);
                    QApplication::processEvents();
                    for (const QString &fault : unreadable(page))
                        found << QStringLiteral("%1, %2, %3: %4")
                                     .arg(onPetrol ? QStringLiteral("petrol") : QStringLiteral("gas"),
                                          enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                                          page->objectName(), fault);
                }
            }
            page->setEnabled(true);
            page->hide();
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The live page's values on every ground their state gives them, in the shipped
    // language files of both languages: the three sensors in alarm on each phase of
    // their blink, the engine speed not connected (" N.C. " on light red), the lamps
    // lit; in their light green, or each in its graph's colour (the speed's light red,
    // P1's yellow); enabled and behind the progress window.
    void valuesReadOnTheirAlarmsGrounds_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("onGraphs");
        for (const char *language : {"TURKCE", "ENGLISH"})
            for (const bool onGraphs : {false, true})
                QTest::addRow("%s%s", language, onGraphs ? ", on the graphs" : "")
                    << QString::fromLatin1(language) << onGraphs;
    }
    void valuesReadOnTheirAlarmsGrounds() {
        QFETCH(QString, language);
        QFETCH(bool, onGraphs);
        TempRoot root;
        Form1 form;
        Context &ctx = form.context();
        ctx.texts.LangIndex = language == QLatin1String("TURKCE") ? 0 : 1;
        QVERIFY(!langyukle(ctx, language));
        ctx.blocks.VersionCode = 41;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.menukapat();
        Frame12 &live = form.page<Frame12>();
        live.show();
        if (onGraphs) {
            for (int box : {0, 4, 7, 8})
                live.valueBoxDoubleClicked(box);
            QCOMPARE(textColour(live.Text6[0]), Frame12::paneColour(1));
            QCOMPARE(textColour(live.Text6[4]), Frame12::paneColour(2));
        }

        LiveValues &v = ctx.live;
        v.EngineRpm = 820;
        v.Rpm = RpmReading::NotConnected;
        v.GasPressure = 400;
        v.CoolantTemp = -30;
        v.GasTemp = 120;
        v.CoolantAlarm = v.GasTempAlarm = v.P1Alarm = true;
        v.IndicatorBits = {0, 0, 1, 1, 1, 0};
        v.EcuStateBits[15] = 1;
        QStringList found;
        QSet<QString> groundsSeen;
        // The blink's eight steps: four on black, four on yellow.
        for (int frame = 0; frame < 8; ++frame) {
            displayLongFrame(ctx, live, form.page<Frame4>());
            for (int box : {0, 4, 7, 8})
                groundsSeen << QStringLiteral("%1 %2").arg(box).arg(backColour(live.Text6[box]).name());
            for (const bool enabled : {true, false}) {
                live.setEnabled(enabled);
                QApplication::processEvents();
                for (const QString &fault : unreadable(&live))
                    found << QStringLiteral("frame %1, %2: %3")
                                 .arg(frame)
                                 .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"), fault);
            }
            live.setEnabled(true);
        }
        const QString black = colours::Black.name(), yellow = colours::Yellow.name();
        QCOMPARE(groundsSeen, (QSet<QString>{QStringLiteral("0 ") + colours::LightRed.name(),
                                             QStringLiteral("4 ") + black, QStringLiteral("4 ") + yellow,
                                             QStringLiteral("7 ") + black, QStringLiteral("7 ") + yellow,
                                             QStringLiteral("8 ") + black, QStringLiteral("8 ") + yellow}));
        QCOMPARE(live.Text6[0]->text(), QStringLiteral(" N.C. "));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The test panel against the simulated ECU, as the fitter sees it greyed: TEST
    // during a pulse series, then the flow test with cylinder 1 on gas (the other
    // cylinders and ÇIKIŞ greyed); each also behind the progress window.
    void theTestPanelReadsGreyed() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.ecu().setVersionCode(1);  // one cylinder at a time
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        TestPanel &panel = form.page<TestPanel>();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList found;
        const auto check = [&](const char *state) {
            for (const bool behindProgress : {false, true}) {
                panel.setEnabled(!behindProgress);
                QApplication::processEvents();
                for (const QString &fault : unreadable(&panel)) {
                    // The options' circles on the style's own grey ground are the
                    // style's look, drawn with an outline the check does not see.
                    if (fault.contains(QLatin1String(" mark: ")))
                        continue;
                    found << QStringLiteral("%1%2: %3")
                                 .arg(QLatin1String(state),
                                      behindProgress ? QStringLiteral(", greyed") : QString(), fault);
                }
            }
            panel.setEnabled(true);
        };

        form.Command3->click();
        menu(ctx).button("Command17")->click();
        panel.Option9[1]->setChecked(true);  // the electrovalve
        panel.Command38->click();
        QVERIFY(panel.isVisible() && !panel.Command38->isEnabled());
        check("a pulse series");
        QVERIFY(rig.sim.waitUntil([&] { return panel.Command38->isEnabled(); }, 10000));
        panel.Command46->click();

        menu(ctx).button("Command65")->click();
        QVERIFY(panel.isVisible() && panel.Command64[0]->isVisible());
        panel.Command64[0]->click();
        QVERIFY(panel.CylinderOnGas[0] && !panel.Command46->isEnabled() && !panel.Command64[1]->isEnabled());
        check("cylinder 1 on gas");
        panel.Command64[0]->click();
        QVERIFY(panel.Command46->isEnabled());
        panel.Command46->click();
        QVERIFY(rig.settle());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPagesLook)
#include "test_pages_look.moc"
