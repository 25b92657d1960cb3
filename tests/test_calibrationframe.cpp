#include "calibration/calibrationframe.h"
#include "calibration/calibrationstate.h"
#include "calibration/gaswrites.h"
#include "calibration/movingaverage.h"
#include "link/livevalues.h"
#include "settings/ecublocks.h"
#include <QTest>
#include <cmath>

namespace {

constexpr int Subtractive = 62, Additive = 65;

// A gas step's correction due on this frame, with the error of a frame already averaged.
struct CorrectionRig {
    CalibrationState cal;
    EcuBlocks blocks;
    CorrectionRig(int mode, int version) {
        cal.CorrectionMode = mode;
        cal.CorrectionInterval = 1;
        cal.ExpectedPetrolTime = 3.0f;
        cal.AvgPetrolTime = 2.5f;
        cal.PetrolTimeError = 0.5f;
        blocks.VersionCode = version;
        blocks.RefPetrolTime = 2.5f;
        blocks.GasMultiplier = 1.0f;
    }
    QString offsetSent() const { return bytes(gasOffsetWrite(cal)); }
    QString multiplierSent() const { return bytes(gasMultiplierWrite(cal)); }
    static QString bytes(const Command &c) {
        return QStringLiteral("%1 %2 %3")
            .arg(c[0], 2, 16, QLatin1Char('0'))
            .arg(c[1], 2, 16, QLatin1Char('0'))
            .arg(c[2], 2, 16, QLatin1Char('0'))
            .toUpper();
    }
};

}  // namespace

class TestCalibrationFrame : public QObject {
    Q_OBJECT
private slots:
    // Sample i carries MAP i, petrol time i / 100 and speed 10 i; after n samples the
    // average spans the last `span` of them.
    void movingAverageAcrossItsWrap_data() {
        QTest::addColumn<float>("count");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("index");
        QTest::newRow("first sample") << 20.f << 1 << 1 << 1;
        QTest::newRow("twentieth") << 20.f << 20 << 20 << 0;
        QTest::newRow("first after the wrap") << 20.f << 21 << 20 << 1;
        QTest::newRow("well past the wrap") << 20.f << 47 << 20 << 7;
        QTest::newRow("one sample") << 1.f << 5 << 1 << 0;
        QTest::newRow("a hundred, wrapped") << 100.f << 150 << 100 << 50;
    }
    void movingAverageAcrossItsWrap() {
        QFETCH(float, count);
        QFETCH(int, samples);
        QFETCH(int, span);
        QFETCH(int, index);
        CalibrationState cal;
        cal.AverageCount = count;
        for (int i = 1; i <= samples; ++i)
            addAverageSample(cal, float(i), i / 100.0f, 10.0f * i);
        QCOMPARE(cal.AverageSpan, span);
        QCOMPARE(cal.AverageIndex, index);
        QCOMPARE(cal.AverageFull, samples >= count ? 1 : 0);
        const double mean = samples - (span - 1) / 2.0;  // of the last `span` samples
        QCOMPARE(cal.AvgMap, float(mean));
        QCOMPARE(cal.AvgRpm, float(10 * mean));
        QVERIFY(std::fabs(cal.AvgPetrolTime - mean / 100) < 1e-6);
    }

    // The deviation in percent of the expected time, against ErrorBand 4; the band's
    // ends are inside it. Without an expected time there is no reading.
    void bandClassification_data() {
        QTest::addColumn<float>("expected");
        QTest::addColumn<float>("error");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("text");
        const auto row = [](const char *name, float expected, float error, const char *percent,
                            DeviationBand band, int text) {
            QTest::newRow(name) << expected << error << QString::fromLatin1(percent) << int(band) << text;
        };
        row("inside", 2.0f, 0.02f, "1", DeviationBand::InBand, 27);
        row("upper end inside", 2.0f, 0.08f, "4", DeviationBand::InBand, 27);
        row("lower end inside", 2.0f, -0.08f, "-4", DeviationBand::InBand, 27);
        row("above", 2.0f, 0.1f, "5", DeviationBand::AboveBand, 26);
        row("below: measured above expected", 2.0f, -0.1f, "-5", DeviationBand::BelowBand, 25);
        row("4.5 rounds to even 4", 3.125f, 0.140625f, "4", DeviationBand::InBand, 27);
        row("no expected time", 0.0f, -2.5f, "---", DeviationBand::NoReading, -1);
        row("no number", 2.0f, float(NAN), "---", DeviationBand::NoReading, -1);
    }
    void bandClassification() {
        QFETCH(float, expected);
        QFETCH(float, error);
        QFETCH(QString, percent);
        QFETCH(int, band);
        QFETCH(int, text);
        const Deviation d = deviation(expected, error, 4);
        QCOMPARE(d.percent ? QString::number(*d.percent) : QStringLiteral("---"), percent);
        QCOMPARE(int(d.band), band);
        QCOMPARE(deviationTextIndex(d.band), text);
    }

    // Below 1500 rpm the speed term is RpmEffect, from 1500 on 10000; in semi group mode
    // (Check10) the idle step's petrol time is expected whatever the operating point.
    void loadModel_data() {
        QTest::addColumn<float>("rpm");
        QTest::addColumn<int>("check10");
        QTest::addColumn<double>("expected");
        // Slope 0.005 ms/mbar at 400 mbar, offset 0.5 ms, speed 900 against 800.
        QTest::newRow("idle, RpmEffect 1000") << 1499.f << 0 << 0.005 * 400 * (900 + 1000.0) / (800 + 1000) + 0.5;
        QTest::newRow("1500 rpm, 10000") << 1500.f << 0 << 0.005 * 400 * (900 + 10000.0) / (800 + 10000) + 0.5;
        QTest::newRow("Check10") << 1000.f << 1 << 2.75;
    }
    void loadModel() {
        QFETCH(float, rpm);
        QFETCH(int, check10);
        QFETCH(double, expected);
        CalibrationState cal;
        EcuBlocks blocks;
        blocks.PetrolTimeSlope = 0.005f;
        blocks.PetrolTimeOffset = 0.5f;
        cal.AvgMap = 400;
        cal.AvgRpm = 900;
        cal.UnloadedRpm = 800;
        cal.RpmEffect = 1000;
        cal.IdleStepTonP = 2.75f;
        blocks.SemiGroupMode = check10;
        QVERIFY(std::fabs(expectedPetrolTime(cal, blocks, rpm) - expected) < 1e-6);
    }

    // One offset step (mode 1) on each gas model: the first two steps take the whole
    // error, later ones ProportionalGain times it; the offset is kept in −5..5 ms
    // (0..5 additive) and a clamp is reported.
    void offsetStep_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<float>("offset");
        QTest::addColumn<float>("error");
        QTest::addColumn<int>("firstCount");
        QTest::addColumn<float>("newOffset");
        QTest::addColumn<int>("atLimit");
        QTest::addColumn<QString>("sent");
        QTest::newRow("subtractive adds the whole error") << Subtractive << -0.5f << 0.5f << 0 << 0.0f << 0 << "00 63 00";
        QTest::newRow("subtractive, third step by the gain") << Subtractive << -0.5f << 0.5f << 2 << -0.15f << 0 << "D4 63 FE";
        QTest::newRow("subtractive, clamped at -5") << Subtractive << -4.9f << -0.3f << 0 << -5.0f << 1 << "F0 63 D8";
        QTest::newRow("subtractive, clamped at 5") << Subtractive << 4.9f << 0.3f << 0 << 5.0f << 1 << "10 63 27";
        QTest::newRow("additive subtracts") << Additive << 1.0f << 0.5f << 1 << 0.5f << 0 << "E8 63 03";
        QTest::newRow("additive, clamped at 0") << Additive << 0.2f << 0.3f << 0 << 0.0f << 1 << "00 63 00";
    }
    void offsetStep() {
        QFETCH(int, version);
        QFETCH(float, offset);
        QFETCH(float, error);
        QFETCH(int, firstCount);
        QFETCH(float, newOffset);
        QFETCH(int, atLimit);
        QFETCH(QString, sent);
        CorrectionRig rig(1, version);
        rig.blocks.GasOffset = offset;
        rig.cal.ExpectedPetrolTime = 2.5f + error;
        rig.cal.PetrolTimeError = error;
        rig.cal.FirstCorrectionCount = firstCount;
        rig.cal.LastValidOffset = offset;
        const auto step = correctionFrame(rig.cal, rig.blocks);
        QVERIFY(step && step->made);
        QVERIFY(std::fabs(rig.blocks.GasOffset - newOffset) < 1e-6);
        QCOMPARE(rig.cal.CorrectionAtLimit, atLimit);
        QCOMPARE(rig.cal.FirstCorrectionCount, firstCount < 2 ? firstCount + 1 : firstCount);
        QCOMPARE(rig.offsetSent(), sent);
        // Shown: the change against the reference petrol time, × 50.
        QCOMPARE(*step->change, qint64(std::nearbyint((offset - rig.blocks.GasOffset) / 2.5 * 50)));
        QCOMPARE(rig.cal.OffsetSendPending, 0);
    }

    // One multiplier step (mode 2): scaled by 1 − 0.4 × gain × error, clamped per gas
    // model, and the offset recomputed from the clamped multiplier so that the gas
    // time at the reference point stays.
    void multiplierStep_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<float>("multiplier");
        QTest::addColumn<float>("error");
        QTest::addColumn<float>("newMultiplier");
        QTest::addColumn<int>("atLimit");
        QTest::newRow("subtractive, gain 0.7, error 0.5") << Subtractive << 1.5f << 0.5f << 1.29f << 0;
        QTest::newRow("subtractive, clamped at 0.1") << Subtractive << 0.11f << 0.5f << 0.1f << 1;
        QTest::newRow("subtractive, clamped at 3.95") << Subtractive << 3.9f << -0.5f << 3.95f << 1;
        QTest::newRow("additive, gain 0.7, error 0.5") << Additive << 1.5f << 0.5f << 1.29f << 0;
        QTest::newRow("additive, clamped at 1.0") << Additive << 1.1f << 0.5f << 1.0f << 1;
    }
    void multiplierStep() {
        QFETCH(int, version);
        QFETCH(float, multiplier);
        QFETCH(float, error);
        QFETCH(float, newMultiplier);
        QFETCH(int, atLimit);
        CorrectionRig rig(2, version);
        rig.blocks.GasMultiplier = multiplier;
        rig.blocks.RefPetrolTime = 2.5f;
        rig.blocks.RefGasTime = 3.0f;   // (2.5 - (-0.5)) × 1.0
        rig.blocks.RefGasTimeB = 4.0f;  // (2.5 + 1.5) × 1.0
        rig.cal.PetrolTimeError = error;
        rig.cal.LastValidMultiplier = multiplier;
        const auto step = correctionFrame(rig.cal, rig.blocks);
        QVERIFY(step && step->made);
        QVERIFY(std::fabs(rig.blocks.GasMultiplier - newMultiplier) < 1e-6);
        const bool additive = version == Additive;
        const double offset = additive ? 4.0 / newMultiplier - 2.5 : 2.5 - 3.0 / newMultiplier;
        const double kept = std::clamp(offset, additive ? 0.0 : -6.0, 6.0);
        QVERIFY(std::fabs(rig.blocks.GasOffset - kept) < 1e-6);
        QCOMPARE(rig.cal.CorrectionAtLimit, offset != kept ? 1 : atLimit);
        QCOMPARE(*step->change, qint64(std::nearbyint((newMultiplier - multiplier) / multiplier * 50)));
        // Both writes are due: the multiplier now, the offset on the next frame.
        QCOMPARE(rig.cal.OffsetSendPending, 1);
        QCOMPARE(rig.multiplierSent(), CorrectionRig::bytes(gasMultiplierWrite([&] {
            CalibrationState c;
            setGasMultiplierBytes(c, rig.blocks.GasMultiplier);
            return c;
        }())));
        QCOMPARE(rig.offsetSent(), CorrectionRig::bytes(gasOffsetWrite([&] {
            CalibrationState c;
            setGasOffsetBytes(c, rig.blocks.GasOffset);
            return c;
        }())));
        QCOMPARE(rig.cal.FirstCorrectionCount, 0);  // no whole-error step for the multiplier
    }

    // Without an expected time the error means nothing: the step shows "---" and changes
    // and sends nothing.
    void noStepWithoutAnExpectedTime_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("offset") << 1;
        QTest::newRow("multiplier") << 2;
    }
    void noStepWithoutAnExpectedTime() {
        QFETCH(int, mode);
        CorrectionRig rig(mode, Subtractive);
        rig.blocks.GasOffset = 0.5f;
        rig.cal.LastValidMultiplier = 1.0f;
        rig.blocks.RefGasTime = 2.0f;
        rig.cal.ExpectedPetrolTime = 0;
        rig.cal.PetrolTimeError = -2.5f;
        const EcuBlocks before = rig.blocks;
        const auto step = correctionFrame(rig.cal, rig.blocks);
        QVERIFY(step);
        QVERIFY(!step->made);
        QVERIFY(!step->change);
        QCOMPARE(rig.blocks.GasOffset, before.GasOffset);
        QCOMPARE(rig.blocks.GasMultiplier, before.GasMultiplier);
        QCOMPARE(rig.cal.FirstCorrectionCount, 0);
        QCOMPARE(rig.cal.OffsetSendPending, 0);
        QCOMPARE(rig.offsetSent(), QStringLiteral("00 63 00"));
        QCOMPARE(rig.cal.CorrectionTick, 0);  // the interval starts over all the same
    }

    // The reference petrol time (mode 1) and the starting multiplier (mode 2) only scale
    // the read-out of the change: at 0 it shows "---", and the step is made and sent.
    void stepWithoutTheReadOutsReference_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("offset, reference petrol time 0") << 1;
        QTest::newRow("multiplier, starting multiplier 0") << 2;
    }
    void stepWithoutTheReadOutsReference() {
        QFETCH(int, mode);
        CorrectionRig rig(mode, Subtractive);
        rig.blocks.GasOffset = -0.5f;
        rig.blocks.RefGasTime = 3.0f;
        rig.cal.LastValidOffset = -0.5f;
        rig.cal.LastValidMultiplier = 1.0f;
        if (mode == 1)
            rig.blocks.RefPetrolTime = 0;
        else
            rig.cal.LastValidMultiplier = 0;
        const auto step = correctionFrame(rig.cal, rig.blocks);
        QVERIFY(step && step->made);
        QVERIFY(!step->change);
        if (mode == 1) {
            QCOMPARE(rig.blocks.GasOffset, 0.0f);  // the whole error, 0.5 ms
            QCOMPARE(rig.offsetSent(), QStringLiteral("00 63 00"));
            QCOMPARE(rig.cal.FirstCorrectionCount, 1);
        } else {
            QVERIFY(std::fabs(rig.blocks.GasMultiplier - 0.86f) < 1e-6);
            QCOMPARE(rig.cal.OffsetSendPending, 1);
            QCOMPARE(rig.multiplierSent(), QStringLiteral("0A 2C 37"));  // Round(0.86 × 16384) = 14090
        }
    }

    // A step is due on every CorrectionInterval-th frame of a correction mode.
    void stepsEveryIntervalFrames() {
        CorrectionRig rig(1, Subtractive);
        rig.cal.CorrectionInterval = 30;
        QList<int> stepFrames;
        for (int frame = 1; frame <= 90; ++frame)
            if (const auto step = correctionFrame(rig.cal, rig.blocks))
                stepFrames.append(frame);
        QCOMPARE(stepFrames, (QList<int>{30, 60, 90}));
        rig.cal.CorrectionMode = 0;
        QVERIFY(!correctionFrame(rig.cal, rig.blocks));
    }

    // The frame as a whole: the offset follows the multiplier one frame later, a frame
    // on petrol outside a gas step empties the average, a frame on gas fills it and
    // leaves the band for the gas steps.
    void calibrationFrames() {
        CalibrationState cal;
        EcuBlocks blocks;
        blocks.PetrolTimeSlope = 0.005f;
        cal.UnloadedRpm = 800;
        cal.SamplingOn = 1;
        LiveValues live;
        live.MapValue = 400;
        live.PetrolTime = 2.0f;
        live.EngineRpm = 800;

        live.FuelStateBits[5] = 1;  // petrol
        CalibrationFrame f = calibrationFrame(cal, blocks, live);
        QVERIFY(f.petrolLook);
        QVERIFY(!f.deviation);
        QCOMPARE(cal.AverageIndex, 0);

        cal.GasStepFlag = 1;  // a gas step holds the gas state: averaged all the same
        f = calibrationFrame(cal, blocks, live);
        QVERIFY(!f.petrolLook);
        QVERIFY(f.deviation);
        QCOMPARE(cal.AverageSpan, 1);
        QCOMPARE(cal.ExpectedPetrolTime, 2.0f);
        QCOMPARE(cal.Band, DeviationBand::InBand);

        live.FuelStateBits[5] = 0;
        cal.GasStepFlag = 0;
        live.PetrolTime = 2.2f;  // now 2.1 on average: 5 % over
        f = calibrationFrame(cal, blocks, live);
        QCOMPARE(cal.AverageSpan, 2);
        QCOMPARE(*f.deviation->percent, qint64(-5));
        QCOMPARE(cal.Band, DeviationBand::BelowBand);

        cal.SamplingOn = 0;  // the band stays as the last averaged frame left it
        f = calibrationFrame(cal, blocks, live);
        QVERIFY(!f.deviation);
        QCOMPARE(cal.Band, DeviationBand::BelowBand);

        cal.OffsetSendPending = 1;
        QVERIFY(calibrationFrame(cal, blocks, live).startOffsetSender);
        QCOMPARE(cal.OffsetSendPending, 0);
        QVERIFY(!calibrationFrame(cal, blocks, live).startOffsetSender);

        live.FuelStateBits[5] = 1;
        cal.CorrectionTick = 7;
        calibrationFrame(cal, blocks, live);
        QCOMPARE(cal.AverageIndex, 0);
        QCOMPARE(cal.AverageFull, 0);
        QCOMPARE(cal.CorrectionTick, 0);
    }

    void readOutEveryFourthFrame() {
        CalibrationState cal;
        QList<bool> readOuts;
        for (int i = 0; i < 8; ++i)
            readOuts.append(advanceDisplayPhase(cal));
        QCOMPARE(readOuts, (QList<bool>{false, false, false, true, false, false, false, true}));
    }
};

QTEST_APPLESS_MAIN(TestCalibrationFrame)
#include "test_calibrationframe.moc"
