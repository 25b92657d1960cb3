#include "calibration/autocalibrationpage.h"
#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "calibration/frame30.h"
#include "shell/languages.h"
#include "support/autorig.h"
#include "support/linkrig.h"
#include "support/looks.h"
#include "support/temproot.h"
#include "support/windows.h"
#include "ui/context.h"
#include "ui/pages.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// What the calibration pages show, as the fitter sees it against the simulated ECU and
// its engine model: the window stays 1024 x 700 whatever panels are open, and every
// text of every look reads on what it stands on.
namespace {

constexpr int StageWaitMs = 30000;

bool waitFor(LinkRig &rig, const std::function<bool()> &done, const char *what) {
    if (rig.sim.waitUntil(done, StageWaitMs))
        return true;
    qWarning("never came: %s", what);
    return false;
}

// A connected idling car whose pair the manual page's sliders hold, the window shown
// in the language `language` (0 Turkish, 1 English).
bool shownInLanguage(LinkRig &rig, int language) {
    setUpIdlingCar(rig.ecu());
    if (!rig.connect())
        return false;
    Context &ctx = rig.ctx();
    ctx.texts.LangIndex = language;
    if (langyukle(ctx, language == 0 ? QStringLiteral("TURKCE") : QStringLiteral("ENGLISH")))
        return false;
    rig.form->show();
    return QTest::qWaitForWindowExposed(rig.form.get());
}

// What is wrong with the window as it stands.
QStringList windowFaults(LinkRig &rig, const QString &where) {
    QApplication::processEvents();
    QStringList found;
    if (rig.form->size() != QSize(1024, 700))
        found << QStringLiteral("window %1 x %2").arg(rig.form->width()).arg(rig.form->height());
    found += cutOff(&rig.form->page<Frame11>());
    for (QString &fault : found)
        fault.prepend(where + QStringLiteral(": "));
    return found;
}

// AYARLAR, then the page's button ("AutoCalibration" OTOMATIK AYAR, "ManualCalibration"
// MANUEL AYAR), as the fitter opens it: the calibration menu's column shows until the page
// takes its place.
bool openFromTheMenu(LinkRig &rig, const QString &page) {
    rig.form->Command2->click();
    QPushButton *opener = menu(rig.ctx()).button(
        page == QLatin1String("AutoCalibration") ? QStringLiteral("Command9") : QStringLiteral("Command10"));
    if (!opener->isVisible())
        return false;
    opener->click();
    return rig.form->page<Frame11>().isVisible();
}

}  // namespace

class TestCalibrationPagesLook : public QObject {
    Q_OBJECT
private slots:
    // Both calibration pages in both languages, with the controller values panel and the
    // Parameters panel open together, their access-code rows uncovered: the window keeps
    // its size and everything in it, ÇIKIŞ too; and so it stays after both close. The
    // two open in one place, the one opened last on top.
    void theWindowKeepsItsSize_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("page");
        for (const int language : {0, 1})
            for (const char *page : {"AutoCalibration", "ManualCalibration"})
                QTest::addRow("%s, %s", language == 0 ? "TURKCE" : "ENGLISH", page) << language << page;
    }
    void theWindowKeepsItsSize() {
        QFETCH(int, language);
        QFETCH(QString, page);
        LinkRig rig;
        QVERIFY(shownInLanguage(rig, language));
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        Frame25 &values = *panel.frame25;
        Frame18 &parameters = *panel.frame18;
        QVERIFY(openFromTheMenu(rig, page));
        QVERIFY(waitFor(rig, [&] { return panel.Text21[6]->text() == QStringLiteral("820"); },
                        "the page's frames"));
        QVERIFY(panel.command63OnPetrol());
        QStringList found = windowFaults(rig, QStringLiteral("opened"));
        values.uncoverLowerRows();
        parameters.uncoverLowerRows();
        panel.Command41->click();
        panel.Command62->click();
        QVERIFY(values.isVisible() && parameters.isVisible());
        found += windowFaults(rig, QStringLiteral("both panels open"));
        // The one opened last stands over the other, and paints its own ground over it.
        const auto onTop = [&](QWidget *shown) {
            const QPoint middle = shown->mapTo(&panel, shown->rect().center());
            QWidget *there = panel.childAt(middle);
            return shown->autoFillBackground() && there && (there == shown || shown->isAncestorOf(there));
        };
        QVERIFY(onTop(&parameters));
        panel.Command41->click();
        QVERIFY(onTop(&values));
        parameters.Command57->click();
        found += windowFaults(rig, QStringLiteral("the controller values panel open"));
        panel.Command62->click();
        values.Command40->click();
        found += windowFaults(rig, QStringLiteral("the Parameters panel open"));
        parameters.Command57->click();
        QVERIFY(values.isHidden() && parameters.isHidden());
        found += windowFaults(rig, QStringLiteral("both closed"));
        panel.Command29->click();
        QVERIFY(panel.isHidden());
        QApplication::processEvents();
        if (rig.form->size() != QSize(1024, 700))
            found << QStringLiteral("after ÇIKIŞ: window %1 x %2").arg(rig.form->width()).arg(rig.form->height());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The controller values and the Parameters panels share one place: whichever is on
    // top is all the fitter sees of it and all he can click there, the other wholly
    // under it. Both languages, with and without the access code's rows, the manual
    // page's pair boxes shown (firmware below version 2) and hidden.
    void thePanelOnTopHidesTheOther_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("accessCode");
        QTest::addColumn<int>("version");
        for (const int language : {0, 1})
            for (const bool code : {false, true})
                for (const int version : {1, 62})
                    QTest::addRow("%s, %s, version %d", language == 0 ? "TURKCE" : "ENGLISH",
                                  code ? "access code" : "no code", version)
                        << language << code << version;
    }
    void thePanelOnTopHidesTheOther() {
        QFETCH(int, language);
        QFETCH(bool, accessCode);
        QFETCH(int, version);
        LinkRig rig;
        rig.ecu().setVersionCode(version);
        QVERIFY(shownInLanguage(rig, language));
        Frame11 &panel = rig.form->page<Frame11>();
        Frame25 &values = *panel.frame25;
        Frame18 &parameters = *panel.frame18;
        QVERIFY(openFromTheMenu(rig, QStringLiteral("ManualCalibration")));
        QVERIFY(waitFor(rig, [&] { return panel.Text21[6]->text() == QStringLiteral("820"); },
                        "the page's frames"));
        QVERIFY(panel.command63OnPetrol());
        if (accessCode) {
            values.uncoverLowerRows();
            parameters.uncoverLowerRows();
        }
        QStringList found;
        // Every control of the panel underneath lies under the one on top, and a click on
        // it lands on the one on top.
        const auto hidden = [&](QWidget *top, QWidget *under, const QString &where) {
            QApplication::processEvents();
            if (!top->isVisible() || !under->isVisible()) {
                found << where + QStringLiteral(": not both open");
                return;
            }
            if (!top->geometry().contains(under->geometry()))
                found << QStringLiteral("%1: %2 at %3,%4 %5 x %6 outside %7 at %8,%9 %10 x %11")
                             .arg(where, under->objectName())
                             .arg(under->x()).arg(under->y()).arg(under->width()).arg(under->height())
                             .arg(top->objectName())
                             .arg(top->x()).arg(top->y()).arg(top->width()).arg(top->height());
            for (QWidget *control : under->findChildren<QWidget *>()) {
                if (!control->isVisibleTo(under))
                    continue;
                QWidget *there = panel.childAt(control->mapTo(&panel, control->rect().center()));
                if (there && (there == top || top->isAncestorOf(there)))
                    continue;
                const auto *label = qobject_cast<QLabel *>(control);
                found << QStringLiteral("%1: %2 \"%3\" shows")
                             .arg(where, control->objectName(), label ? label->text() : QString());
            }
        };
        panel.Command41->click();
        panel.Command62->click();
        hidden(&parameters, &values, QStringLiteral("Parameters on top"));
        panel.Command41->click();
        hidden(&values, &parameters, QStringLiteral("controller values on top"));
        // KAPAT under the controller values panel cannot be reached; OK closes the panel
        // the fitter sees, and the Parameters panel is then whole.
        values.Command40->click();
        QVERIFY(values.isHidden() && parameters.isVisible());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The automatic calibration page opened from the menu on a semi ECU's first read of
    // the run (firmware 47): the semi notice stands over the greyed window, and every
    // caption of the page behind it reads and looks greyed, in both languages.
    void theAutomaticPageGreyedBehindTheSemiNotice_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("TURKCE") << 0;
        QTest::newRow("ENGLISH") << 1;
    }
    void theAutomaticPageGreyedBehindTheSemiNotice() {
        QFETCH(int, language);
        LinkRig rig;
        rig.ecu().setVersionCode(47);
        QVERIFY(shownInLanguage(rig, language));
        Context &ctx = rig.ctx();
        Frame11 &panel = rig.form->page<Frame11>();
        QVERIFY(openFromTheMenu(rig, QStringLiteral("AutoCalibration")));
        Form2 &notice = form2(ctx);
        QVERIFY(notice.isVisible());
        QCOMPARE(notice.Label1->text(), ctx.texts.LangText[72]);
        QVERIFY(!rig.form->isEnabled());
        QVERIFY(rig.form->page<AutoCalibrationPage>().isVisible());
        QApplication::processEvents();
        const QStringList found = unreadable(&panel);
        notice.Command4->click();
        QVERIFY(rig.form->isEnabled());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // Every look of the automatic calibration page, with the controller values and the
    // Parameters panels open: the status line in each of its looks, the step panels in
    // each of theirs, BAŞLA or DURDUR disabled, the cylinder boxes on either fuel, the
    // fuel indicator on either fuel, greyed or not; and the manual page with its pair
    // boxes. Every text, and every scroll bar's arrows, read on what they stand on.
    void everyLookReads() {
        TempRoot root;
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Frame11 &panel = form.page<Frame11>();
        AutoCalibrationPage &page = form.page<AutoCalibrationPage>();
        QStringList found;
        const auto look = [&](const QString &where) {
            QApplication::processEvents();
            for (const QString &fault : unreadable(&panel))
                found << where + QStringLiteral(": ") + fault;
            // A scroll bar's arrows take the captions' colour.
            for (const QScrollBar *bar : panel.findChildren<QScrollBar *>())
                if (bar->isVisibleTo(&form) &&
                    colours::contrast(bar->palette().color(QPalette::WindowText), bar->palette().color(QPalette::Button)) < 3)
                    found << where + QStringLiteral(": ") + bar->objectName() + QStringLiteral(" arrows");
        };
        for (int i = 0; i < 84; ++i)
            form.context().texts.LangText[i] = QStringLiteral("T%1").arg(i);
        panel.openFor(&page);
        panel.frame25->open(true);
        panel.frame18->show();
        AutoPageView &view = page.view;
        for (const StatusLook status : {StatusLook::White, StatusLook::LightRed, StatusLook::LightBlue})
            for (const PanelLook panels : {PanelLook::Idle, PanelLook::Running, PanelLook::Failing, PanelLook::Done})
                for (const bool running : {false, true}) {
                    view.status(30, status);
                    view.panels.fill(panels);
                    view.done.fill(panels == PanelLook::Done);
                    view.startEnabled = !running;
                    view.stopEnabled = running;
                    view.unloadedEnabled = view.loadedEnabled = !running;
                    view.barShown = running;
                    view.barValue = 7;
                    view.cylindersShown = running;
                    view.cylinders = {CylinderLook::Gas, CylinderLook::Petrol, CylinderLook::Plain, CylinderLook::Gas};
                    page.paint();
                    look(QStringLiteral("status %1, panels %2, %3")
                             .arg(int(status))
                             .arg(int(panels))
                             .arg(running ? QStringLiteral("running") : QStringLiteral("stopped")));
                }
        // The fuel button on either fuel, and greyed: during its switch, and as the
        // automatic page's indicator.
        for (const bool onPetrol : {true, false}) {
            panel.showFuelButtons(onPetrol);
            for (const bool enabled : {true, false}) {
                panel.Command63->setEnabled(enabled);
                look(QStringLiteral("on %1, %2")
                         .arg(onPetrol ? QStringLiteral("petrol") : QStringLiteral("gas"),
                              enabled ? QStringLiteral("enabled") : QStringLiteral("greyed")));
            }
        }
        panel.openFor(&form.page<Frame30>());
        for (QCheckBox *box : {panel.frame25->Check9[0], panel.frame25->Check9[1]})
            box->show();
        look(QStringLiteral("manual page"));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestCalibrationPagesLook)
#include "test_calibrationpages_look.moc"
