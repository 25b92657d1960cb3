/*
 * Checks how the typed controller values (average count, proportional gain, rpm effect) are taken
 * into a CalibrationState or refused, how a changed count restarts the moving average, how the
 * speed slider maps to a correction interval, and the state's starting values. Each test builds a
 * fresh CalibrationState, so a refused value leaves its starting value: 20, 0.7 or 10000.
 */
#include "calibration/calibrationstate.h"
#include "calibration/controllervalues.h"
#include "calibration/movingaverage.h"
#include <QTest>

class TestControllerValues : public QObject {
    Q_OBJECT
private slots:
    // Each typed value is taken when it passes its check and refused (the old value
    // kept) when not. Columns: what is typed in the three boxes, what is kept, and which
    // were refused (a = AverageCount, g = ProportionalGain, r = RpmEffect).
    void typedValues_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<float>("keptCount");
        QTest::addColumn<float>("keptGain");
        QTest::addColumn<float>("keptEffect");
        QTest::addColumn<QString>("refused");
        // The count must be a whole number from 1 to 100, the gain above 0 up to 10, the effect
        // above 0 up to 1000000. A comma is taken as the decimal point, and spaces around the
        // number are allowed.
        QTest::newRow("all good") << "50" << "0.5" << "8000" << 50.f << 0.5f << 8000.f << "";
        QTest::newRow("the ends of the count") << "1" << "0,25" << "1" << 1.f << 0.25f << 1.f << "";
        QTest::newRow("a hundred") << "100" << ".9" << " 12000 " << 100.f << 0.9f << 12000.f << "";
        QTest::newRow("the tops") << "100" << "10" << "1000000" << 100.f << 10.f << 1000000.f << "";
        QTest::newRow("past the tops") << "100" << "10,001" << "1000000.5" << 100.f << 0.7f << 10000.f << "gr";
        // The text is "0." then fifty zeros then "1": above zero as text, but it becomes 0 as a
        // float, so it is refused like a typed 0.
        const QString belowAFloat = QStringLiteral("0.") + QString(50, QLatin1Char('0')) + QLatin1Char('1');
        QTest::newRow("above 0, but 0 as a float") << "1" << belowAFloat << belowAFloat << 1.f << 0.7f << 10000.f << "gr";
        QTest::newRow("zero everywhere") << "0" << "0" << "0" << 20.f << 0.7f << 10000.f << "agr";
        QTest::newRow("past the buffers") << "101" << "-0.7" << "-1" << 20.f << 0.7f << 10000.f << "agr";
        QTest::newRow("count not whole, a gain of -0, an effect past a float")
            << "20.5" << "-0" << QString(40, QLatin1Char('9')) << 20.f << 0.7f << 10000.f << "agr";
        QTest::newRow("no number") << "abc" << "" << "x1" << 20.f << 0.7f << 10000.f << "agr";
        // Only a plain number is a number: no leading number of a longer text, no exponent.
        QTest::newRow("text after the number") << "30 frames" << "0.6x" << "9000 rpm" << 20.f << 0.7f << 10000.f << "agr";
        QTest::newRow("exponents") << "1e1" << "7e-1" << "1e3" << 20.f << 0.7f << 10000.f << "agr";
        // Only the effect is refused: 20 and 0.7 pass, and 1e9 is refused for its exponent.
        QTest::newRow("RO 1e9") << "20" << "0.7" << "1e9" << 20.f << 0.7f << 10000.f << "r";
    }
    void typedValues() {
        QFETCH(QString, count);
        QFETCH(QString, gain);
        QFETCH(QString, effect);
        QFETCH(float, keptCount);
        QFETCH(float, keptGain);
        QFETCH(float, keptEffect);
        QFETCH(QString, refused);
        CalibrationState cal;
        // The returned list holds only the refused fields, in box order, so "agr" means all three
        // were refused.
        const QList<ControllerValue> got = applyControllerValues(cal, {count, gain, effect});
        QString names;
        for (ControllerValue v : got)
            names += v == ControllerValue::AverageCount ? 'a' : v == ControllerValue::ProportionalGain ? 'g' : 'r';
        QCOMPARE(names, refused);
        QCOMPARE(cal.AverageCount, keptCount);
        QCOMPARE(cal.ProportionalGain, keptGain);
        QCOMPARE(cal.RpmEffect, keptEffect);
    }

    // A wrapped average of 20 raised to 50 would span 30 slots it never filled: a new
    // count starts the average afresh. The same count leaves it alone.
    void aNewCountStartsTheAverageAfresh() {
        CalibrationState cal;
        // Twenty-five samples against the starting count of 20 wrap the buffer once, which is why
        // AverageFull reads 1 before the count changes.
        for (int i = 0; i < 25; ++i)
            addAverageSample(cal, 400, 2.0f, 800);
        applyControllerValues(cal, {QStringLiteral("20"), QStringLiteral("0.7"), QStringLiteral("10000")});
        QCOMPARE(cal.AverageFull, 1);
        applyControllerValues(cal, {QStringLiteral("50"), QStringLiteral("0.7"), QStringLiteral("10000")});
        QCOMPARE(cal.AverageFull, 0);
        QCOMPARE(cal.AverageIndex, 0);
        // After the restart the average covers only this one sample, so the span is 1 and the mean
        // MAP is the sample's 400.
        addAverageSample(cal, 400, 2.0f, 800);
        QCOMPARE(cal.AverageSpan, 1);
        QCOMPARE(cal.AvgMap, 400.f);
    }

    // The rows fit 55 - slider / 2 rounded half to even: slider 11 gives 49.5, which becomes 50,
    // and slider 13 gives 48.5, which becomes 48.
    void correctionIntervalOfTheSpeedSlider_data() {
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("frames");
        QTest::newRow("10") << 10 << 50;
        QTest::newRow("11: 49.5 to the even 50") << 11 << 50;
        QTest::newRow("13: 48.5 to the even 48") << 13 << 48;
        QTest::newRow("50") << 50 << 30;
        QTest::newRow("100") << 100 << 5;
    }
    void correctionIntervalOfTheSpeedSlider() {
        QFETCH(int, slider);
        QFETCH(int, frames);
        QCOMPARE(correctionIntervalFor(slider), frames);
    }

    void startingValues() {
        const CalibrationState cal;
        QCOMPARE(cal.AverageCount, 20.f);
        QCOMPARE(cal.ProportionalGain, 0.7f);
        QCOMPARE(cal.RpmEffect, 10000.f);
        QCOMPARE(cal.ErrorBand, 4);
        QCOMPARE(cal.CorrectionInterval, 30);
    }
};

// No widget is made here, so the test runs without a QApplication.
QTEST_APPLESS_MAIN(TestControllerValues)
#include "test_controllervalues.moc"
