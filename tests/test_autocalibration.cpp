#include "calibration/gassteps.h"
#include "calibration/gaswrites.h"
#include "link/liveframe.h"
#include "link/shortdecode.h"
#include "support/autorig.h"
#include <QTest>
#include <cmath>

namespace {

// The ECU's log from the frame where `job` was first posted, as runs of frames (counted
// from 1 there) that got the same message: "1-3 21 21 05, 14 21 21 02".
QString transcript(const AutoRig &rig, int job) {
    const int first = int(rig.jobAtFrame.indexOf(job));
    struct Run { int from, to; QString text; };
    QList<Run> runs;
    for (const ecusim::Received &r : rig.ecu.log) {
        const int n = r.frame - first + 1;
        if (n < 1)
            continue;
        if (!runs.isEmpty() && runs.last().text == r.text() && runs.last().to == n - 1)
            runs.last().to = n;
        else
            runs.append({n, n, r.text()});
    }
    QStringList parts;
    for (const Run &run : runs)
        parts << (run.from == run.to ? QStringLiteral("%1 %2").arg(run.from)
                                     : QStringLiteral("%1-%2 %3").arg(run.from).arg(run.to))
                     .arg(run.text);
    return parts.join(QStringLiteral(", "));
}

// Frames until `done`, at most maxFrames; a wait that never ends fails with its name.
#define RUN_UNTIL(rig, done, maxFrames, what) \
    QVERIFY2((rig).runUntil([&] { return bool(done); }, maxFrames), "never came: " what)

constexpr double UnloadedMap = 340, UnloadedRpm = 820, UnloadedMs = 3.0;
constexpr double LoadedMap = 440, LoadedRpm = 800, LoadedMs = 4.2;

// The unloaded pair from BAŞLA to its end, then the loaded pair likewise.
bool runUnloadedPair(AutoRig &rig) {
    rig.apply(startPressed(rig.ctx));
    return rig.runUntil([&] { return rig.page.done[int(AutoStep::GasUnloaded)]; }, 2000);
}
bool runLoadedPair(AutoRig &rig) {
    rig.setLoad(LoadedMap, LoadedRpm, LoadedMs);
    rig.apply(startPressed(rig.ctx));
    return rig.runUntil([&] { return rig.page.done[int(AutoStep::GasLoaded)]; }, 2000);
}

// The petrol time the engine settles at on gas, all cylinders, at an operating point.
double petrolTimeOnGas(AutoRig &rig, double map, double rpm, double petrolMs) {
    rig.setLoad(map, rpm, petrolMs);
    rig.frame();
    return rig.live.PetrolTime;
}

}  // namespace

class TestAutoCalibration : public QObject {
    Q_OBJECT
private slots:
    // The ECU's messages, frame by frame from the start job's first frame, for an engine
    // whose gas pair is already right (every frame in the band). The start job: channel
    // mode on frames 1-3, the multiplier after 5-7, the offset after 9-11, the first
    // group on 14, 17, 20; the first measurement on frames 37-56, whose last frame sends
    // the first of round 1. The correction sends the offset (unloaded) or the multiplier
    // and then the offset (loaded) every 30th frame from frame 36. Below version code 2
    // round 2 restores the channels and switches the fuel to gas and waits 20 frames
    // longer; the step ends on the fourth frame of round 3, and the unloaded step sends
    // its reference pair (the multiplier after that frame, the offset after the next).
    void stepTranscripts_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("cylindersAfterStart");
        const QString start = QStringLiteral(
            "1-3 21 21 05, 5-7 00 2C 40, 9-11 00 63 00, 14 21 21 02, 17 21 21 02, 20 21 21 02, "
            "56-58 21 21 03");
        QTest::newRow("unloaded, code 62")
            << 62 << false
            << start + ", 66 00 63 00, 79-81 21 21 01, 96 00 63 00, 122-124 21 21 0A, "
                       "125 00 2C 40, 126 00 63 00"
            << "G..G";
        QTest::newRow("unloaded, code 1")
            << 1 << false
            << start + ", 66 00 63 00, 79-81 21 21 0A, 82-84 16 16 01, 96 00 63 00, "
                       "125-126 16 16 0F, 126 00 63 00, 127 16 16 0F, 128 00 2C 40, 129 00 63 00"
            << "G...";
        QTest::newRow("loaded, code 62")
            << 62 << true
            << start + ", 66 00 2C 40, 67 00 63 00, 79-81 21 21 01, 96 00 2C 40, 97 00 63 00, "
                       "122-124 21 21 0A"
            << "G..G";
    }
    void stepTranscripts() {
        QFETCH(int, version);
        QFETCH(bool, loaded);
        QFETCH(QString, expected);
        QFETCH(QString, cylindersAfterStart);
        AutoRig rig(version);
        rig.ecu.model.jitterMs = 0;  // the engine's own pair is 1.0 / 0, as the ECU's
        rig.open();
        QVERIFY(runUnloadedPair(rig));
        const int startJob = loaded ? 145 : 144;
        if (loaded) {
            rig.ecu.log.clear();
            QVERIFY(runLoadedPair(rig));
        }
        const int startFrame = int(rig.jobAtFrame.indexOf(startJob));
        rig.runFrames(5);
        QCOMPARE(transcript(rig, startJob), expected);
        // The sampling job from the frame after the 36th.
        QCOMPARE(rig.jobAtFrame.mid(startFrame + 35, 2), (QList<int>{startJob, loaded ? 105 : 103}));
        QCOMPARE(rig.JobCode, 0);
        QCOMPARE(rig.cal.CalStage, 2);
        QVERIFY(!rig.page.cylindersShown);
        QCOMPARE(rig.page.cylinders, (std::array<CylinderLook, 4>{CylinderLook::Petrol, CylinderLook::Petrol,
                                                                 CylinderLook::Petrol, CylinderLook::Petrol}));
        // Which boxes the start job turned green.
        AutoRig again(version);
        again.ecu.model.jitterMs = 0;
        again.open();
        again.cal.CalStage = 144;
        again.apply(startPressed(again.ctx));
        RUN_UNTIL(again, again.JobCode == 103, 40, "the sampling job");
        QString looks;
        for (const CylinderLook look : again.page.cylinders)
            looks += look == CylinderLook::Gas ? QLatin1Char('G') : QLatin1Char('.');
        QCOMPARE(looks, cylindersAfterStart);
    }

    // Gas pressure 760 mbar above MAP on the start job's frame 13: the step ends with its
    // message and goes back to petrol by the calibration exit; nothing is put on gas.
    void lowGasPressureEndsTheGasStep() {
        AutoRig rig(62);
        rig.open();
        rig.ecu.live.p1Mbar = UnloadedMap + 760;
        rig.cal.CalStage = 1;
        rig.apply(startPressed(rig.ctx));
        RUN_UNTIL(rig, rig.JobCode != 1, 200, "the end of the petrol step");
        rig.runFrames(20);
        QCOMPARE(rig.JobCode, 111);
        QCOMPARE(rig.page.statusText, 57);
        QCOMPARE(rig.page.statusLook, StatusLook::LightRed);
        QVERIFY(!rig.page.barShown);
        QCOMPARE(transcript(rig, 144), QStringLiteral("1-3 21 21 05, 5-7 00 2C 40, 9-11 00 63 00"));
    }

    // The reference offset at the end of a measurement, with the engine model: all
    // cylinders on gas with a pair that is not yet right, the car needing 3.0 ms. The
    // offset the step computes from the measured error brings the petrol time on gas
    // back to 3.0 ms for both firmware models. Adding the error, as subtractive firmware
    // does, would take an additive ECU twice as far the other way.
    void referenceOffsetMeetsTheEngine_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<double>("startOffset");
        QTest::addColumn<double>("afterAddingTheError");
        QTest::newRow("subtractive") << 62 << 0.0 << 3.0;
        QTest::newRow("additive") << 65 << 1.5 << 4.08;
    }
    void referenceOffsetMeetsTheEngine() {
        QFETCH(int, version);
        QFETCH(double, startOffset);
        QFETCH(double, afterAddingTheError);
        const bool additive = version == 65;
        AutoRig rig(version);
        rig.ecu.model = {true, UnloadedMs, additive ? 1.4 : 1.3, additive ? 0.6 : 0.5, 0.0};
        rig.open();
        const auto giveOffset = [&](double offset) {
            QByteArray bytes;
            for (const int b : Command{*gasOffsetWord(offset) & 0xFF, 0x63, *gasOffsetWord(offset) >> 8})
                bytes.append(char(b));
            rig.ecu.receive(bytes, rig.nowMs);
            return petrolTimeOnGas(rig, UnloadedMap, UnloadedRpm, UnloadedMs);
        };
        rig.ecu.receive(QByteArray("\x16\x16\x01", 3), rig.nowMs);
        const double error = UnloadedMs - giveOffset(startOffset);
        QVERIFY(std::fabs(error) > 0.2);
        QCOMPARE(float(giveOffset(referenceOffset(float(startOffset), float(error), additive))), float(UnloadedMs));
        QCOMPARE(float(giveOffset(startOffset + error)), float(afterAddingTheError));
    }

    // A whole automatic calibration, unloaded and loaded pair, against an engine whose
    // true gas pair is 1.3 / 0.5 ms (subtractive) or 1.4 / 0.6 ms (additive), from the
    // ECU's 1.0 / 0 ms. The unloaded gas step finds the offset at the unloaded point; the
    // loaded step turns the multiplier about that point until three measurements lie in
    // the error band, so the band decides how close the pair comes: afterwards the
    // engine on gas needs the petrol time it needs on petrol, at both points, to within
    // the band (its percent are rounded), and the ECU holds the pair the tool shows.
    void wholeCalibrationConverges_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("errorBand");
        QTest::addColumn<double>("multiplierTolerance");  // relative
        QTest::addColumn<double>("offsetTolerance");      // ms
        QTest::newRow("subtractive, band 4") << 62 << 4 << 0.12 << 0.35;
        QTest::newRow("additive, band 4") << 65 << 4 << 0.12 << 0.5;
        QTest::newRow("subtractive, band 1") << 62 << 1 << 0.05 << 0.15;
        QTest::newRow("additive, band 1") << 65 << 1 << 0.05 << 0.25;
    }
    void wholeCalibrationConverges() {
        QFETCH(int, version);
        QFETCH(int, errorBand);
        QFETCH(double, multiplierTolerance);
        QFETCH(double, offsetTolerance);
        const bool additive = version == 65;
        const double trueMultiplier = additive ? 1.4 : 1.3, trueOffset = additive ? 0.6 : 0.5;
        AutoRig rig(version);
        rig.ecu.model.trueMultiplier = trueMultiplier;
        rig.ecu.model.trueOffsetMs = trueOffset;
        rig.ecu.model.jitterMs = 0.02;
        rig.open();
        rig.cal.ErrorBand = errorBand;
        QVERIFY2(runUnloadedPair(rig), "never came: the end of the unloaded pair");
        QCOMPARE(rig.cal.CalStage, 2);
        QVERIFY2(runLoadedPair(rig), "never came: the end of the loaded pair");
        rig.runFrames(3);  // the last offset write

        const float multiplier = rig.blocks.GasMultiplier, offset = rig.blocks.GasOffset;
        QCOMPARE(rig.ecu.gasWrites.multiplierWord, *gasMultiplierWord(multiplier));
        QCOMPARE(rig.ecu.gasWrites.offsetWord, *gasOffsetWord(offset));
        QVERIFY2(std::fabs(multiplier / trueMultiplier - 1) <= multiplierTolerance,
                 qPrintable(QString::number(multiplier)));
        QVERIFY2(std::fabs(offset - trueOffset) <= offsetTolerance, qPrintable(QString::number(offset)));

        rig.ecu.model.jitterMs = 0;
        rig.ecu.receive(QByteArray("\x16\x16\x01", 3), rig.nowMs);
        const double band = (errorBand + 0.5) / 100;
        const double unloaded = petrolTimeOnGas(rig, UnloadedMap, UnloadedRpm, UnloadedMs);
        const double loaded = petrolTimeOnGas(rig, LoadedMap, LoadedRpm, LoadedMs);
        QVERIFY2(std::fabs(unloaded - UnloadedMs) <= band * UnloadedMs, qPrintable(QString::number(unloaded)));
        QVERIFY2(std::fabs(loaded - LoadedMs) <= band * LoadedMs, qPrintable(QString::number(loaded)));
    }
};

QTEST_GUILESS_MAIN(TestAutoCalibration)
#include "test_autocalibration.moc"
