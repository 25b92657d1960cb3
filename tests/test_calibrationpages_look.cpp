#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "shell/languages.h"
#include "support/autorig.h"
#include "support/linkrig.h"
#include "support/looks.h"
#include "support/windows.h"
#include "ui/context.h"
#include "ui/pages.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// What the calibration pages show, as the fitter sees it against the simulated ECU and
// its engine model: the window stays 1024 x 700 whatever panels are open.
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

}  // namespace

class TestCalibrationPagesLook : public QObject {
    Q_OBJECT
private slots:
    // Both calibration pages in both languages, with the controller values panel and the
    // Parameters panel open together, their access-code rows uncovered: the window keeps
    // its size and everything in it, ÇIKIŞ too; and so it stays after both close.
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
        ctx.pages.open(page);
        QVERIFY(panel.isVisible());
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
        parameters.Command57->click();
        found += windowFaults(rig, QStringLiteral("the controller values panel open"));
        panel.Command62->click();
        values.Command40->click();
        found += windowFaults(rig, QStringLiteral("the Parameters panel open"));
        parameters.Command57->click();
        QVERIFY(values.isHidden() && parameters.isHidden());
        found += windowFaults(rig, QStringLiteral("both closed"));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestCalibrationPagesLook)
#include "test_calibrationpages_look.moc"
