/*
 * Checks the two functions behind the MAP sensor calibration. checkMapEntries reads the typed idle
 * and stopped pressures as text and names the box to refuse, if any. computeMapCalibration turns
 * accepted pressures and the sensor's two readings into an outcome with raw gain and offset words.
 * Each function is driven by a table whose rows carry inputs and the expected result, so a new
 * boundary is one more row.
 */
#include "platform/numbers.h"
#include "settings/mapcalibration.h"
#include <QTest>

// Both enums travel through QTest data columns, which need them declared as metatypes.
Q_DECLARE_METATYPE(MapEntryCheck)
Q_DECLARE_METATYPE(MapCalOutcome)

// The check of the typed reference pressures and the fit of the sensor's readings.
class TestMapCalibration : public QObject {
    Q_OBJECT
private slots:
    // The boxes' texts: plain numbers only, a point or a comma.
    void entries_data() {
        QTest::addColumn<QString>("idle");
        QTest::addColumn<QString>("stopped");
        QTest::addColumn<MapEntryCheck>("check");
        QTest::newRow("design texts") << "350" << "1000" << MapEntryCheck::Accepted;
        QTest::newRow("both ends") << "150" << "1050" << MapEntryCheck::Accepted;
        QTest::newRow("a decimal comma") << "350,5" << " 1000.0 " << MapEntryCheck::Accepted;
        // Equal pressures can fit no gain: refused at once, on the idle box.
        QTest::newRow("equal") << "950" << "950" << MapEntryCheck::IdleRefused;
        // Idle is accepted from 150 through 1050 mbar, and these rows are one past each end. With
        // both boxes wrong, the idle box is the one named.
        QTest::newRow("idle 149") << "149" << "1000" << MapEntryCheck::IdleRefused;
        QTest::newRow("idle 1051") << "1051" << "1051" << MapEntryCheck::IdleRefused;
        // Stopped is accepted from 900 through 1050 mbar.
        QTest::newRow("stopped 899") << "350" << "899" << MapEntryCheck::StoppedRefused;
        QTest::newRow("stopped 1051") << "350" << "1051" << MapEntryCheck::StoppedRefused;
        // Stopped below idle marks the idle box, not the stopped one.
        QTest::newRow("stopped below idle") << "1000" << "950" << MapEntryCheck::IdleRefused;
        // Parsing is strict: empty text, a trailing unit, exponent notation and a number too large
        // for a double are all refused, while surrounding spaces are accepted.
        QTest::newRow("nothing typed") << "" << "" << MapEntryCheck::IdleRefused;
        QTest::newRow("idle not a number") << "abc" << "1000" << MapEntryCheck::IdleRefused;
        QTest::newRow("idle with text after it") << "350 mbar" << "1000" << MapEntryCheck::IdleRefused;
        QTest::newRow("stopped with an exponent") << "350" << "1e3" << MapEntryCheck::StoppedRefused;
        QTest::newRow("beyond a double") << "350" << QString(400, QLatin1Char('9')) << MapEntryCheck::StoppedRefused;
    }
    void entries() {
        QFETCH(QString, idle);
        QFETCH(QString, stopped);
        QFETCH(MapEntryCheck, check);
        const MapEntries entries = checkMapEntries(idle, stopped);
        QCOMPARE(entries.check, check);
        // Only an accepted pair has values to check. They must equal the platform parser's reading
        // of the same texts, narrowed to float.
        if (check == MapEntryCheck::Accepted) {
            QCOMPARE(entries.v1, float(*platform::typedNumber(idle)));
            QCOMPARE(entries.v2, float(*platform::typedNumber(stopped)));
        }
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
        // The raw gain is the gain times 16384 (0.99273 gives 16265), and a negative offset is
        // stored as its 16-bit two's complement (−23 gives 65513). Here 850 × 1.68 / 1000 = 1.428,
        // raw 23396, and 1.428 × 1000 − 50 × 1.68 = 1344.
        QTest::newRow("positive offset") << 150.f << 1000.f << 1000.f << 2000.f << MapCalOutcome::Done
                                         << 23396.f << 1344.f;
        // Readings 300 counts apart are accepted: 650 × 1.68 / 300 = 3.64, raw 59638, and 3.64 ×
        // 400 − 420 = 1036.
        QTest::newRow("300 counts apart") << 350.f << 1000.f << 400.f << 700.f << MapCalOutcome::Done
                                          << 59638.f << 1036.f;
        // One count fewer, or a stopped reading below the idle one, gives ReadingsTooClose. Every
        // failed outcome carries the neutral gain 16384 and offset 0.
        QTest::newRow("299 counts apart") << 350.f << 1000.f << 400.f << 699.f
                                          << MapCalOutcome::ReadingsTooClose << 16384.f << 0.f;
        QTest::newRow("stopped below idle reading") << 350.f << 1000.f << 1500.f << 400.f
                                                    << MapCalOutcome::ReadingsTooClose << 16384.f << 0.f;
        // A gain the ECU cannot take is a failed calibration, not a clamped one.
        QTest::newRow("gain 5") << 150.f << 1050.f << 0.f << 302.4f << MapCalOutcome::GainOutOfRange
                                << 16384.f << 0.f;
        // 1512 / 388 = 3.897 passes and 1512 / 387 = 3.907 fails, so the limit lies between them.
        // The zero idle reading leaves an offset of −84, stored as 65452.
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

// No widgets are built, so the test runs under a QCoreApplication.
QTEST_GUILESS_MAIN(TestMapCalibration)
#include "test_mapcalibration.moc"
