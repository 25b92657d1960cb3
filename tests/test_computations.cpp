/*
 * Unit tests for the calibration computations: the two-point fit and one-point refit of the
 * petrol-time/MAP load model, the gas step with its clamping and prepared writes, and the
 * gas-pressure margin check. Each slot fills a CalibrationState and an EcuBlocks, calls one free
 * function and checks the blocks it changed, or left alone when it returned false.
 */
#include "calibration/calibrationstate.h"
#include "calibration/computations.h"
#include "calibration/gaswrites.h"
#include "settings/ecublocks.h"
#include <QTest>
#include <cmath>

namespace {

// Formats the first three bytes of a Command as upper-case two-digit hex joined by spaces, so
// {0x00, 0x2C, 0x50} becomes "00 2C 50".
QString bytes(const Command &c) {
    return QStringLiteral("%1 %2 %3")
        .arg(c[0], 2, 16, QLatin1Char('0'))
        .arg(c[1], 2, 16, QLatin1Char('0'))
        .arg(c[2], 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Compares only the four load-model fields, which is all a failed fit is checked against; any
// other field may differ.
bool sameLoadModel(const EcuBlocks &a, const EcuBlocks &b) {
    return a.PetrolTimeSlope == b.PetrolTimeSlope && a.PetrolTimeOffset == b.PetrolTimeOffset &&
           a.MapEstimateSlope == b.MapEstimateSlope && a.MapEstimateOffset == b.MapEstimateOffset;
}

// The load model the ECU read left: a line through (300 mbar, 2.0 ms), slope 0.004.
EcuBlocks readBlocks() {
    EcuBlocks blocks;
    blocks.PetrolTimeSlope = 0.004f;
    blocks.PetrolTimeOffset = 0.8f;
    // The inverse slope is held ten times over: 2500 means 250 mbar per ms, the inverse of 0.004
    // ms per mbar, and −200 = 300 − 250 × 2.0, just as 0.8 = 2.0 − 0.004 × 300.
    blocks.MapEstimateSlope = 2500;
    blocks.MapEstimateOffset = -200;
    return blocks;
}

}  // namespace

class TestComputations : public QObject {
    Q_OBJECT
private slots:
    // The one-point refit keeps both slopes and puts both lines through the unloaded
    // point.
    void denen3RefitsThroughTheUnloadedPoint() {
        CalibrationState cal;
        cal.UnloadedTonP = 2.4f;
        cal.UnloadedMap = 350;
        EcuBlocks blocks = readBlocks();
        QVERIFY(denen3(cal, blocks));
        QCOMPARE(blocks.PetrolTimeSlope, 0.004f);
        QCOMPARE(blocks.MapEstimateSlope, 2500.f);
        // A tolerance rather than QCOMPARE, since the float offset 2.4 − 350 × 0.004 = 1.0 need
        // not come out exact.
        QVERIFY(std::fabs(blocks.PetrolTimeOffset + 350 * 0.004f - 2.4f) < 1e-6);
        QCOMPARE(blocks.MapEstimateOffset, -250.f);  // 350 − 2.4 × 250
    }

    // The two-point fit: the petrol line with the loaded MAP weighted by the speed
    // ratio, the inverse line unweighted, both rounded where their words are whole.
    void denenFitsBothLines() {
        CalibrationState cal;
        cal.UnloadedTonP = 2.0f;
        cal.UnloadedMap = 300;
        cal.UnloadedRpm = 800;
        cal.LoadedTonP = 2.6f;
        cal.LoadedMap = 420;
        cal.LoadedRpm = 900;
        EcuBlocks blocks = readBlocks();
        QVERIFY(denen(cal, blocks));
        // The expected weight for 900 and 800 rpm: the weighted loaded MAP is about 423.9, so the
        // slope is 0.6 / 123.9 ≈ 0.00484.
        const double r = 10900.0 / 10800.0;
        const double slope = (2.6 - 2.0) / (r * 420 - 300);
        QVERIFY(std::fabs(blocks.PetrolTimeSlope - slope) < 1e-8);
        // Checked against the stored float slope, so the petrol line still passes through exactly
        // (300 mbar, 2.0 ms).
        QVERIFY(std::fabs(blocks.PetrolTimeOffset - (2.0 - double(blocks.PetrolTimeSlope) * 300)) < 1e-6);
        QCOMPARE(blocks.MapEstimateSlope, 2000.f);   // 10 × 120 / 0.6
        QCOMPARE(blocks.MapEstimateOffset, -100.f);  // 300 − 200 × 2.0
    }

    // Results with no line or one the data words cannot hold change nothing.
    void failedFitsChangeNothing_data() {
        QTest::addColumn<float>("loadedTonP");
        QTest::addColumn<float>("loadedMap");
        QTest::addColumn<float>("loadedRpm");
        QTest::newRow("equal measurements") << 2.0f << 300.f << 800.f;
        QTest::newRow("equal petrol times") << 2.0f << 420.f << 900.f;
        // Both speeds are 800 rpm, so the weight is 1 and the MAP difference is zero while the
        // petrol time rises.
        QTest::newRow("weighted MAP equals the unloaded one") << 2.6f << 300.f << 800.f;
        // A loaded petrol time below the unloaded one gives a negative slope, which the fit must
        // reject.
        QTest::newRow("petrol time falls with MAP") << 1.6f << 420.f << 900.f;
    }
    void failedFitsChangeNothing() {
        QFETCH(float, loadedTonP);
        QFETCH(float, loadedMap);
        QFETCH(float, loadedRpm);
        CalibrationState cal;
        cal.UnloadedTonP = 2.0f;
        cal.UnloadedMap = 300;
        cal.UnloadedRpm = 800;
        cal.LoadedTonP = loadedTonP;
        cal.LoadedMap = loadedMap;
        cal.LoadedRpm = loadedRpm;
        EcuBlocks blocks = readBlocks();
        QVERIFY(!denen(cal, blocks));
        QVERIFY(sameLoadModel(blocks, readBlocks()));
    }

    void denen3RefusesAnOffsetItsWordCannotHold() {
        CalibrationState cal;
        cal.UnloadedTonP = 2.0f;
        cal.UnloadedMap = 40000;  // petrol time offset −158 ms: below the word's −32.768
        EcuBlocks blocks = readBlocks();
        QVERIFY(!denen3(cal, blocks));
        QVERIFY(sameLoadModel(blocks, readBlocks()));
    }

    // A gas step's result is clamped, taken as the gas calibration and its writes
    // prepared: the multiplier first, the offset flagged for the next frame.
    void denengaz_data() {
        QTest::addColumn<float>("refMultiplier");
        QTest::addColumn<float>("refOffset");
        QTest::addColumn<float>("multiplier");
        QTest::addColumn<float>("offset");
        QTest::addColumn<QString>("multiplierSent");
        QTest::addColumn<QString>("offsetSent");
        // The rows bound the multiplier to 0.1 to 3.95 and the offset to −10 to 10; the expected
        // sent bytes are compared as given.
        QTest::newRow("clamped at the top") << 4.2f << -12.5f << 3.95f << -10.f << "CD 2C FC" << "E0 63 B1";
        QTest::newRow("clamped at the bottom") << 0.05f << 11.f << 0.1f << 10.f << "66 2C 06" << "20 63 4E";
        QTest::newRow("offset 0") << 1.25f << 0.f << 1.25f << 0.f << "00 2C 50" << "00 63 00";
        QTest::newRow("within") << 1.0f << 1.5f << 1.0f << 1.5f << "00 2C 40" << "B8 63 0B";
    }
    void denengaz() {
        QFETCH(float, refMultiplier);
        QFETCH(float, refOffset);
        QFETCH(float, multiplier);
        QFETCH(float, offset);
        QFETCH(QString, multiplierSent);
        QFETCH(QString, offsetSent);
        CalibrationState cal;
        EcuBlocks blocks;
        blocks.RefMultiplier = refMultiplier;
        blocks.RefOffset = refOffset;
        // The global qualifier is needed because this slot is itself named denengaz and would
        // otherwise shadow the function.
        QVERIFY(::denengaz(cal, blocks));
        QCOMPARE(blocks.RefMultiplier, multiplier);
        QCOMPARE(blocks.RefOffset, offset);
        QCOMPARE(blocks.GasMultiplier, multiplier);
        QCOMPARE(blocks.GasOffset, offset);
        QCOMPARE(bytes(gasMultiplierWrite(cal)), multiplierSent);
        QCOMPARE(bytes(gasOffsetWrite(cal)), offsetSent);
        QCOMPARE(cal.OffsetSendPending, 1);
    }

    void denengazRefusesWhatIsNotANumber() {
        CalibrationState cal;
        EcuBlocks blocks;
        // A NaN multiplier must fail the step before anything is taken: GasMultiplier keeps 1.5
        // and no offset send is flagged.
        blocks.RefMultiplier = NAN;
        blocks.RefOffset = 1;
        blocks.GasMultiplier = 1.5f;
        QVERIFY(!::denengaz(cal, blocks));
        QCOMPARE(blocks.GasMultiplier, 1.5f);
        QCOMPARE(cal.OffsetSendPending, 0);
    }

    void deltakontrol_data() {
        QTest::addColumn<float>("gasPressure");
        QTest::addColumn<float>("map");
        QTest::addColumn<bool>("enough");
        // The margin is the gas pressure minus MAP: 1150 − 350.1 = 799.9 fails, while exactly 800
        // passes, so the limit is inclusive.
        QTest::newRow("799.9 mbar stops") << 1150.f << 350.1f << false;
        QTest::newRow("800 mbar goes on") << 1150.f << 350.f << true;
        QTest::newRow("well above") << 1500.f << 350.f << true;
    }
    void deltakontrol() {
        QFETCH(float, gasPressure);
        QFETCH(float, map);
        QFETCH(bool, enough);
        QCOMPARE(::deltakontrol(gasPressure, map), enough);
    }
};

// No application object is created, since none of these slots touches a widget.
QTEST_APPLESS_MAIN(TestComputations)
#include "test_computations.moc"
