#include "settings/mapcalibration.h"
#include <QTest>

Q_DECLARE_METATYPE(MapEntryCheck)
Q_DECLARE_METATYPE(MapCalOutcome)

// The check of the typed reference pressures and the fit of the sensor's readings.
class TestMapCalibration : public QObject {
    Q_OBJECT
private slots:
    void entries_data() {
        QTest::addColumn<double>("idle");
        QTest::addColumn<double>("stopped");
        QTest::addColumn<MapEntryCheck>("check");
        QTest::newRow("design texts") << 350.0 << 1000.0 << MapEntryCheck::Accepted;
        QTest::newRow("both ends") << 150.0 << 1050.0 << MapEntryCheck::Accepted;
        QTest::newRow("equal") << 950.0 << 950.0 << MapEntryCheck::Accepted;
        QTest::newRow("idle 149") << 149.0 << 1000.0 << MapEntryCheck::IdleRefused;
        QTest::newRow("idle 1051") << 1051.0 << 1051.0 << MapEntryCheck::IdleRefused;
        QTest::newRow("stopped 899") << 350.0 << 899.0 << MapEntryCheck::StoppedRefused;
        QTest::newRow("stopped 1051") << 350.0 << 1051.0 << MapEntryCheck::StoppedRefused;
        // Stopped below idle marks the idle box, not the stopped one.
        QTest::newRow("stopped below idle") << 1000.0 << 950.0 << MapEntryCheck::IdleRefused;
        QTest::newRow("nothing typed") << 0.0 << 0.0 << MapEntryCheck::IdleRefused;
        QTest::newRow("beyond a double") << 350.0 << qInf() << MapEntryCheck::StoppedRefused;
    }
    void entries() {
        QFETCH(double, idle);
        QFETCH(double, stopped);
        QFETCH(MapEntryCheck, check);
        QCOMPARE(checkMapEntries(idle, stopped), check);
    }

    void fit_data() {
        QTest::addColumn<float>("idle");
        QTest::addColumn<float>("stopped");
        QTest::addColumn<float>("r1");
        QTest::addColumn<float>("r2");
        QTest::addColumn<MapCalOutcome>("outcome");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("offset");
        // 650 x 1.68 / 1100 = 0.99273; 0.99273 x 400 - 250 x 1.68 = -22.91.
        QTest::newRow("negative offset") << 350.f << 1000.f << 400.f << 1500.f << MapCalOutcome::Done
                                         << 16265.f << 65513.f;
        QTest::newRow("positive offset") << 150.f << 1000.f << 1000.f << 2000.f << MapCalOutcome::Done
                                         << 23396.f << 1344.f;
        QTest::newRow("300 counts apart") << 350.f << 1000.f << 400.f << 700.f << MapCalOutcome::Done
                                          << 59638.f << 1036.f;
        QTest::newRow("299 counts apart") << 350.f << 1000.f << 400.f << 699.f
                                          << MapCalOutcome::ReadingsTooClose << 16384.f << 0.f;
        QTest::newRow("stopped below idle reading") << 350.f << 1000.f << 1500.f << 400.f
                                                    << MapCalOutcome::ReadingsTooClose << 16384.f << 0.f;
        // A gain the ECU cannot take is a failed calibration, not a clamped one.
        QTest::newRow("gain 5") << 150.f << 1050.f << 0.f << 302.4f << MapCalOutcome::GainOutOfRange
                                << 16384.f << 0.f;
        QTest::newRow("gain just under 3.9") << 150.f << 1050.f << 0.f << 388.f << MapCalOutcome::Done
                                             << 63847.f << 65452.f;
        QTest::newRow("gain just over 3.9") << 150.f << 1050.f << 0.f << 387.f
                                            << MapCalOutcome::GainOutOfRange << 16384.f << 0.f;
        QTest::newRow("equal pressures, gain 0") << 950.f << 950.f << 400.f << 1500.f
                                                 << MapCalOutcome::GainOutOfRange << 16384.f << 0.f;
    }
    void fit() {
        QFETCH(float, idle);
        QFETCH(float, stopped);
        QFETCH(float, r1);
        QFETCH(float, r2);
        QFETCH(MapCalOutcome, outcome);
        QFETCH(float, gain);
        QFETCH(float, offset);
        const MapCalResult result = computeMapCalibration(idle, stopped, r1, r2);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.GainRaw, gain);
        QCOMPARE(result.OffsetRaw, offset);
    }
};

QTEST_GUILESS_MAIN(TestMapCalibration)
#include "test_mapcalibration.moc"
