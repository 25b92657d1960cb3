#include "settings/wizardsteps.h"
#include <QTest>

Q_DECLARE_METATYPE(WizardPage)

namespace {

// One arrival as a short text: the step, the page it opens, and the back button
// ("<" shown, "-" hidden, "=" left as it was).
QString arrivalText(const WizardSteps &wizard, const WizardArrival &arrival) {
    static const char *const Pages[] = {"none", "detection", "vehicle", "write+lambda",
                                        "switchover", "save", "calibration"};
    const char *back = !arrival.setsButtons ? "=" : arrival.backShown ? "<" : "-";
    return QStringLiteral("%1 %2 %3").arg(wizard.step()).arg(Pages[int(arrival.page)]).arg(back);
}

}  // namespace

// Which step comes next, what it opens and how the buttons stand.
class TestWizardSteps : public QObject {
    Q_OBJECT
private slots:
    // A run of presses after the entry: n next, b back, f the step just arrived at could
    // not open.
    void navigation_data() {
        QTest::addColumn<bool>("semi");
        QTest::addColumn<int>("settingsChanged");  // when step 6 is reached
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QStringList>("arrivals");  // the entry's first
        QTest::newRow("detection first, back returns to it")
            << false << 1 << "nb" << QStringList{"1 detection -", "2 vehicle <", "1 detection -"};
        QTest::newRow("the whole road, 5 skipped")
            << false << 1 << "nnnn"
            << QStringList{"1 detection -", "2 vehicle <", "3 write+lambda <", "4 switchover <", "6 save ="};
        QTest::newRow("nothing changed at step 6")
            << false << 0 << "nnnn"
            << QStringList{"1 detection -", "2 vehicle <", "3 write+lambda <", "4 switchover <",
                           "6 calibration ="};
        QTest::newRow("back at 4 writes again")
            << false << 1 << "nnnb"
            << QStringList{"1 detection -", "2 vehicle <", "3 write+lambda <", "4 switchover <",
                           "3 write+lambda <"};
        QTest::newRow("semi starts at 2 with back hidden")
            << true << 1 << "nbb"
            << QStringList{"2 vehicle -", "3 write+lambda <", "2 vehicle <", "2 vehicle <"};
        QTest::newRow("failed write goes back to the vehicle page")
            << false << 1 << "nnfn"
            << QStringList{"1 detection -", "2 vehicle <", "3 write+lambda <", "2 vehicle <",
                           "3 write+lambda <"};
        QTest::newRow("failed write, semi")
            << true << 1 << "nf" << QStringList{"2 vehicle -", "3 write+lambda <", "2 vehicle <"};
        // Back to the step the fitter was on, whichever way he pressed.
        QTest::newRow("failed write from step 4 goes back to it")
            << false << 1 << "nnnbf"
            << QStringList{"1 detection -", "2 vehicle <", "3 write+lambda <", "4 switchover <",
                           "3 write+lambda <", "4 switchover <"};
        QTest::newRow("switchover that cannot open goes back to step 3")
            << false << 1 << "nnnf"
            << QStringList{"1 detection -", "2 vehicle <", "3 write+lambda <", "4 switchover <",
                           "3 write+lambda <"};
        QTest::newRow("vehicle page that cannot open goes back to the detection")
            << false << 1 << "nf" << QStringList{"1 detection -", "2 vehicle <", "1 detection -"};
        QTest::newRow("back below step 1 carries out nothing")
            << false << 1 << "b" << QStringList{"1 detection -", "0 none ="};
    }
    void navigation() {
        QFETCH(bool, semi);
        QFETCH(int, settingsChanged);
        QFETCH(QString, presses);
        QFETCH(QStringList, arrivals);
        WizardSteps wizard;
        wizard.enter();
        QCOMPARE(wizard.step(), 1);
        QStringList seen{arrivalText(wizard, wizard.entered(semi))};
        for (QChar press : presses) {
            const WizardArrival arrival = press == QLatin1Char('f')
                                              ? wizard.notOpened()
                                              : wizard.navigate(press == QLatin1Char('n') ? 0 : 1, semi,
                                                                settingsChanged);
            seen << arrivalText(wizard, arrival);
        }
        QCOMPARE(seen, arrivals);
    }

    // Step 6 lasts until the calibration pages' exit: every successful SAVE meanwhile
    // goes on to the automatic calibration.
    void stepSixUntilTheCalibrationExit() {
        WizardSteps wizard;
        QVERIFY(!wizard.saveGoesOnToCalibration());
        wizard.enter();
        wizard.entered(false);
        for (int i = 0; i < 4; ++i)
            wizard.navigate(0, false, 1);
        QVERIFY(wizard.saveGoesOnToCalibration());
        wizard.calibrationLeft();
        QCOMPARE(wizard.step(), 0);
        QVERIFY(!wizard.saveGoesOnToCalibration());

        // Leaving at steps 1..4 keeps the step; the calibration exit leaves it too.
        wizard.enter();
        wizard.entered(false);
        wizard.navigate(0, false, 1);
        wizard.calibrationLeft();
        QCOMPARE(wizard.step(), 2);
        wizard.enter();  // a new entry starts afresh
        QCOMPARE(wizard.step(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWizardSteps)
#include "test_wizardsteps.moc"
