#include "calibration/autojobs.h"
#include "calibration/autopageview.h"
#include "calibration/autostages.h"
#include "calibration/calibrationstate.h"
#include "calibration/gaswrites.h"
#include "calibration/stepstrip.h"
#include "link/livevalues.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <QTest>

namespace {

// The step jobs and the page's actions on one set of owners, with a warm engine idling
// on petrol and a subtractive ECU with the gas pair 1.0 / 0 ms.
struct Steps {
    CalibrationState cal;
    EcuBlocks blocks;
    AutoPageView page;
    int JobCode = 0;
    AutoJobContext ctx{cal, blocks, JobCode, page};
    LiveValues live;

    Steps() {
        live.CoolantTemp = 80;
        live.EngineRpm = 820;
        live.MapValue = 340;
        live.PetrolTime = 3.0f;
        live.GasPressure = 1300;
        live.FuelStateBits[5] = 1;
        blocks.VersionCode = 62;
        blocks.PetrolTimeSlope = 0.005f;
        blocks.MapEstimateSlope = 2000;
        blocks.GasMultiplier = 1;
    }
    // Runs the handler of `job` once, as the dispatch would on a frame.
    StepEffects run(int job) {
        for (const AutoJob &entry : autoCalibrationJobs())
            if (entry.code == job)
                return entry.run(ctx, live);
        qFatal("no job %d", job);
    }
};

const QString n(double value) { return platform::numberText(value); }

}  // namespace

class TestAutoSteps : public QObject {
    Q_OBJECT
private slots:
    // The petrol idle steps' conditions, tested in order; the first that fails decides,
    // the samples (and the bar) start again from 0 and the frame ends with the keep-alive.
    void petrolIdleConditions_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<float>("coolant");
        QTest::addColumn<float>("rpm");
        QTest::addColumn<float>("map");
        QTest::addColumn<float>("unloadedMap");
        QTest::addColumn<int>("failure");  // LangText, 0 accepted
        QTest::newRow("warm, idling") << 1 << 80.f << 820.f << 340.f << 0.f << 0;
        QTest::newRow("coolant exactly 55.0") << 1 << 55.f << 820.f << 340.f << 0.f << 0;
        QTest::newRow("coolant 54.9") << 1 << 54.9f << 820.f << 340.f << 0.f << 28;
        QTest::newRow("1200 rpm") << 1 << 80.f << 1200.f << 340.f << 0.f << 0;
        QTest::newRow("1201 rpm") << 1 << 80.f << 1201.f << 340.f << 0.f << 29;
        QTest::newRow("cold and fast: the coolant decides") << 1 << 50.f << 1500.f << 340.f << 0.f << 28;
        QTest::newRow("loaded, MAP exactly 1.1 times") << 2 << 80.f << 820.f << 374.f << 340.f << 0;
        QTest::newRow("loaded, MAP just below") << 2 << 80.f << 820.f << 373.9f << 340.f << 31;
        QTest::newRow("loaded, fast before low MAP") << 2 << 80.f << 1300.f << 300.f << 340.f << 29;
    }
    void petrolIdleConditions() {
        QFETCH(int, job);
        QFETCH(float, coolant);
        QFETCH(float, rpm);
        QFETCH(float, map);
        QFETCH(float, unloadedMap);
        QFETCH(int, failure);
        Steps s;
        s.JobCode = job;
        s.live.CoolantTemp = coolant;
        s.live.EngineRpm = rpm;
        s.live.MapValue = map;
        s.cal.UnloadedMap = unloadedMap;
        s.cal.UnloadedTonP = s.cal.LoadedTonP = 2.5f;
        s.cal.SampleCount = 5;
        s.page.barValue = 5;
        const StepEffects e = s.run(job);
        const PanelLook panel = s.page.panel(job == 1 ? AutoStep::PetrolUnloaded : AutoStep::PetrolLoaded);
        QCOMPARE(s.JobCode, job);
        QVERIFY(!e.settledSend);
        if (failure) {
            QCOMPARE(s.page.statusText, failure);
            QCOMPARE(s.page.statusLook, StatusLook::LightRed);
            QCOMPARE(panel, PanelLook::Failing);
            QCOMPARE(s.cal.SampleCount, 0);
            QCOMPARE(s.page.barValue, 0);  // the bar shows what is kept
            QCOMPARE(e.end, FrameEnd::EndKeepAlive);
            // The unloaded step forgets its means; the loaded keeps them.
            QCOMPARE(s.cal.UnloadedTonP, job == 1 ? 0.f : 2.5f);
            QCOMPARE(s.cal.LoadedTonP, 2.5f);
        } else {
            QCOMPARE(s.page.statusText, 30);
            QCOMPARE(s.page.statusLook, StatusLook::White);
            QCOMPARE(panel, PanelLook::Running);
            QCOMPARE(s.cal.SampleCount, 6);
            QCOMPARE(s.page.barValue, 6);
            QCOMPARE(s.cal.MapSamples[5], map);
            QCOMPARE(e.end, FrameEnd::Continue);
        }
    }

    // A measurement of 100 frames: a failing frame at 99 starts the count again; the
    // hundredth good frame finishes it in the same frame. Samples alternate so that the
    // means are 340.5 mbar (shown as 340, a half to even), 3.01 ms and 821 rpm.
    void petrolIdleFinishes_data() {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("unloaded") << false;
        QTest::newRow("loaded") << true;
    }
    void petrolIdleFinishes() {
        QFETCH(bool, loaded);
        Steps s;
        const int job = loaded ? 2 : 1;
        const float map = loaded ? 400 : 340;
        if (loaded) {
            s.cal.UnloadedMap = 340;
            s.cal.UnloadedTonP = 2.5f;
            s.cal.UnloadedRpm = 820;
        }
        s.blocks.GasOffset = 0.25f;
        s.blocks.GasMultiplier = 1.2f;
        s.JobCode = job;
        const auto frame = [&](int i) {
            s.live.MapValue = map + i % 2;
            s.live.PetrolTime = i % 2 ? 3.02f : 3.0f;
            s.live.EngineRpm = 820 + 2 * (i % 2);
            return s.run(job);
        };
        for (int i = 0; i < 99; ++i)
            frame(i);
        s.live.CoolantTemp = 40;
        s.run(job);
        QCOMPARE(s.cal.SampleCount, 0);
        s.live.CoolantTemp = 80;
        for (int i = 0; i < 99; ++i)
            QCOMPARE(frame(i).end, FrameEnd::Continue);
        QCOMPARE(s.JobCode, job);
        const StepEffects e = frame(99);

        QCOMPARE(e.end, FrameEnd::End);
        QVERIFY(e.parametersChanged);
        QCOMPARE(s.JobCode, loaded ? 145 : 144);
        QCOMPARE(s.cal.StageTargetJob, loaded ? 105 : 103);
        QCOMPARE(s.cal.SampleCount, 0);
        const float tonP = loaded ? s.cal.LoadedTonP : s.cal.UnloadedTonP;
        QCOMPARE(loaded ? s.cal.LoadedMap : s.cal.UnloadedMap, map + 0.5f);
        QVERIFY(std::fabs(tonP - 3.01f) < 1e-5);
        QCOMPARE(loaded ? s.cal.LoadedRpm : s.cal.UnloadedRpm, 821.f);
        QCOMPARE(s.cal.IdleStepTonP, tonP);
        const auto &boxes = loaded ? s.page.loadedMeans : s.page.unloadedMeans;
        QCOMPARE(boxes, (std::array<QString, 3>{n(3.01), n(loaded ? 400 : 340), n(821)}));
        QCOMPARE(s.page.panel(loaded ? AutoStep::PetrolLoaded : AutoStep::PetrolUnloaded), PanelLook::Done);
        QVERIFY(s.page.done[loaded ? 2 : 0]);
        QCOMPARE(s.page.panel(loaded ? AutoStep::GasLoaded : AutoStep::GasUnloaded), PanelLook::Running);
        QVERIFY(!s.page.barShown);
        QVERIFY(s.page.cylindersShown);
        // The petrol line passes through the unloaded point; the loaded one gives its slope.
        const double unloadedMap = loaded ? 340 : map + 0.5, unloadedTonP = loaded ? 2.5 : tonP;
        QVERIFY(std::fabs(s.blocks.PetrolTimeSlope * unloadedMap + s.blocks.PetrolTimeOffset - unloadedTonP) < 1e-4);
        QCOMPARE(s.blocks.PetrolTimeSlope > 0.005f, loaded);
        // What the gas step measures its changes against.
        QCOMPARE(s.cal.SamplingOn, loaded ? 1 : 0);
        QCOMPARE(s.cal.LastValidOffset, loaded ? 0.f : 0.25f);
        QCOMPARE(s.cal.LastValidMultiplier, loaded ? 1.2f : 0.f);
    }

    // Loaded means whose petrol time equals the unloaded one give no line: the step is
    // not done, no gas step follows, and BAŞLA can run it again.
    void loadedStepWithoutALine() {
        Steps s;
        s.cal.UnloadedMap = 340;
        s.cal.UnloadedTonP = 3.0f;
        s.cal.UnloadedRpm = 820;
        s.blocks.PetrolTimeOffset = 1.3f;
        s.live.MapValue = 400;
        s.JobCode = 2;
        s.page.startEnabled = false;
        s.page.stopEnabled = true;
        StepEffects e;
        for (int i = 0; i < 100; ++i)
            e = s.run(2);
        QCOMPARE(e.end, FrameEnd::End);
        QCOMPARE(s.JobCode, 0);
        QCOMPARE(s.cal.CalStage, 0);
        QCOMPARE(s.page.panel(AutoStep::PetrolLoaded), PanelLook::Failing);
        QVERIFY(!s.page.done[2]);
        QCOMPARE(s.page.statusText, 31);
        QCOMPARE(s.page.statusLook, StatusLook::LightRed);
        QVERIFY(s.page.startEnabled);
        QVERIFY(!s.page.stopEnabled);
        QCOMPARE(s.blocks.PetrolTimeOffset, 1.3f);
        QCOMPARE(s.page.loadedMeans[0], n(3));
    }

    // The gas pressure guard on the start job's 13th frame: below 800 mbar the step ends
    // with its message, and the calibration exit brings the cylinders back to petrol.
    void gasPressureGuard_data() {
        QTest::addColumn<float>("map");
        QTest::addColumn<int>("job");
        QTest::newRow("799.9 mbar") << 340.1f << 111;
        QTest::newRow("800.0 mbar") << 340.f << 144;
    }
    void gasPressureGuard() {
        QFETCH(float, map);
        QFETCH(int, job);
        Steps s;
        s.JobCode = 144;
        s.cal.StepFrameCount = 12;
        s.live.GasPressure = 1140;
        s.live.MapValue = map;
        s.page.barShown = true;
        const StepEffects e = s.run(144);
        QVERIFY(!e.settledSend);
        QCOMPARE(e.end, FrameEnd::Continue);
        QCOMPARE(s.JobCode, job);
        QCOMPARE(s.page.statusText, job == 111 ? 57 : -1);
        QCOMPARE(s.page.barShown, job != 111);
        if (job == 111)
            QCOMPARE(s.page.statusLook, StatusLook::LightRed);
    }

    // One frame of a gas measurement, by its conditions: too cold or too fast ends the
    // frame with the keep-alive; out of the band the count starts again, with the limit
    // message when the correction had to clamp.
    void gasSampling_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<float>("coolant");
        QTest::addColumn<float>("rpm");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("atLimit");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("end");
        const int in = int(DeviationBand::InBand), above = int(DeviationBand::AboveBand);
        const int keepAlive = int(FrameEnd::EndKeepAlive), goOn = int(FrameEnd::Continue);
        QTest::newRow("in band") << 103 << 80.f << 820.f << in << 1 << 30 << 6 << goOn;
        QTest::newRow("1500 rpm, 55.0 °C") << 103 << 55.f << 1500.f << in << 0 << 30 << 6 << goOn;
        QTest::newRow("too cold") << 103 << 54.9f << 820.f << in << 0 << 28 << 0 << keepAlive;
        QTest::newRow("too fast") << 105 << 80.f << 1501.f << in << 0 << 29 << 0 << keepAlive;
        QTest::newRow("out of band") << 103 << 80.f << 820.f << above << 0 << 33 << 0 << goOn;
        QTest::newRow("out of band at the limit") << 105 << 80.f << 820.f << above << 1 << 78 << 0 << goOn;
        QTest::newRow("no reading") << 103 << 80.f << 820.f << int(DeviationBand::NoReading) << 0 << 33 << 0 << goOn;
    }
    void gasSampling() {
        QFETCH(int, job);
        QFETCH(float, coolant);
        QFETCH(float, rpm);
        QFETCH(int, band);
        QFETCH(int, atLimit);
        QFETCH(int, text);
        QFETCH(int, count);
        QFETCH(int, end);
        Steps s;
        s.JobCode = job;
        s.live.CoolantTemp = coolant;
        s.live.EngineRpm = rpm;
        s.cal.Band = DeviationBand(band);
        s.cal.CorrectionAtLimit = atLimit;
        s.cal.SampleCount = 5;
        s.page.barShown = true;
        s.page.barValue = 40;
        const StepEffects e = s.run(job);
        QCOMPARE(int(e.end), end);
        QCOMPARE(s.page.statusText, text);
        QCOMPARE(s.page.statusLook, text == 30 ? StatusLook::White : StatusLook::LightRed);
        QCOMPARE(s.cal.SampleCount, count);
        QCOMPARE(s.JobCode, job);
        if (text == 30)
            QCOMPARE(s.cal.CorrectionAtLimit, 0);
        // The loaded step's bar: hidden in the band, back to 0 out of it.
        if (job == 105 && text == 78)
            QCOMPARE(s.page.barValue, 0);
    }

    // The unloaded measurement keeps its own samples: the moving average's buffers are
    // left alone. Nineteen in-band frames and one out of the band start it again; the
    // twentieth in-band frame forms the means and hands over to the round job. The
    // reference point lies at the expected petrol time: the mean petrol time plus the
    // mean error, and the offset moved by the error, towards more gas.
    void unloadedMeasurement_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<float>("referenceOffset");
        QTest::newRow("subtractive") << 62 << 0.25f;
        QTest::newRow("additive") << 65 << 0.15f;
    }
    void unloadedMeasurement() {
        QFETCH(int, version);
        QFETCH(float, referenceOffset);
        Steps s;
        s.blocks.VersionCode = version;
        s.JobCode = 103;
        s.cal.GasStepRounds = 7;
        s.cal.InjSamples.fill(9.f);
        s.blocks.GasOffset = 0.2f;
        s.blocks.GasMultiplier = 1.25f;
        s.cal.PetrolTimeError = 0.05f;
        s.cal.Band = DeviationBand::InBand;
        const auto frame = [&](int i) {
            s.cal.AvgPetrolTime = i % 2 ? 3.1f : 2.9f;
            return s.run(103);
        };
        for (int i = 0; i < 19; ++i)
            frame(i);
        s.cal.Band = DeviationBand::BelowBand;
        s.run(103);
        QCOMPARE(s.cal.SampleCount, 0);
        s.cal.Band = DeviationBand::InBand;
        for (int i = 0; i < 19; ++i)
            frame(i);
        QCOMPARE(s.JobCode, 103);
        frame(19);
        QCOMPARE(s.JobCode, 104);
        QCOMPARE(s.cal.GasRoundCount, 1);
        QCOMPARE(s.cal.GasStepRounds, 0);
        QCOMPARE(s.cal.SampleCount, 0);
        QVERIFY(std::fabs(s.cal.MeanGasPetrolTime - 3.05f) < 1e-5);
        QVERIFY(std::fabs(s.cal.MeanGasOffset - referenceOffset) < 1e-6);
        QVERIFY(std::fabs(s.cal.MeanGasTime - (3.0f - 0.2f) * 1.25f) < 1e-5);
        QVERIFY(std::fabs(s.cal.MeanGasTimeB - (3.0f + 0.2f) * 1.25f) < 1e-5);
        QCOMPARE(s.cal.MeanGasMultiplier, 1.25f);
        SampleBuffer untouched;
        untouched.fill(9.f);
        QCOMPARE(s.cal.InjSamples, untouched);
    }

    // The fourth frame of round 3 ends the step. The unloaded one takes its measurement
    // as the reference point and sends it, and selects the loaded pair; the loaded one
    // keeps the pair the correction left.
    void endOfGasStep_data() {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("unloaded") << false;
        QTest::newRow("loaded") << true;
    }
    void endOfGasStep() {
        QFETCH(bool, loaded);
        Steps s;
        const int job = loaded ? 106 : 104;
        s.JobCode = job;
        s.cal.CalStage = loaded ? 2 : 1;
        s.cal.GasRoundCount = 3;
        s.cal.GasStepRounds = 3;
        s.cal.SamplingOn = s.cal.GasStepFlag = s.cal.AverageFull = 1;
        s.cal.CorrectionMode = loaded ? 2 : 1;
        s.cal.MeanGasMultiplier = 1.3f;
        s.cal.MeanGasPetrolTime = 3.05f;
        s.cal.MeanGasOffset = -0.25f;
        s.cal.MeanGasTime = 4.2913f;
        s.blocks.GasMultiplier = 1.1f;
        s.blocks.GasOffset = 0.4f;
        s.blocks.RefPetrolTime = 2.9f;
        s.blocks.RefGasTime = 3.2167f;
        s.page.stopEnabled = true;
        s.page.startEnabled = s.page.exitEnabled = false;
        s.page.barShown = s.page.cylindersShown = true;
        const StepEffects e = s.run(job);

        QVERIFY(!e.settledSend);
        QCOMPARE(e.end, FrameEnd::Continue);
        QVERIFY(e.blankReadouts);
        QCOMPARE(s.JobCode, 0);
        QCOMPARE(s.cal.CalibrationChanged, 1);
        QCOMPARE(s.cal.SamplingOn + s.cal.GasStepFlag + s.cal.AverageFull + s.cal.CorrectionMode +
                     s.cal.GasRoundCount + s.cal.SampleCount, 0);
        QCOMPARE(s.cal.CalStage, 2);
        const AutoStep step = loaded ? AutoStep::GasLoaded : AutoStep::GasUnloaded;
        QCOMPARE(s.page.panel(step), PanelLook::Done);
        QVERIFY(s.page.done[int(step)]);
        QVERIFY(!s.page.cylindersShown);
        QVERIFY(s.page.startEnabled && s.page.exitEnabled && !s.page.stopEnabled);
        QCOMPARE(s.page.unloadedEnabled, !loaded);
        QVERIFY(!s.page.loadedEnabled);
        QCOMPARE(s.page.statusText, loaded ? 39 : 17);
        if (loaded) {
            QVERIFY(!e.multiplierWrite);
            QVERIFY(!s.page.barShown);
            QCOMPARE(s.blocks.GasMultiplier, 1.1f);
            QCOMPARE(s.blocks.GasOffset, 0.4f);
            QCOMPARE(s.page.referencePetrolTime, n(2.9));
            QCOMPARE(s.page.referenceGasTime, n(3.22));
        } else {
            QCOMPARE(s.blocks.GasMultiplier, 1.3f);
            QCOMPARE(s.blocks.RefMultiplier, 1.3f);
            QCOMPARE(s.blocks.RefPetrolTime, 3.05f);
            QCOMPARE(s.blocks.RefOffset, -0.25f);
            QCOMPARE(s.blocks.GasOffset, -0.25f);
            QCOMPARE(s.page.referencePetrolTime, n(3.05));
            QCOMPARE(s.page.referenceGasTime, n(4.29));
            // denengaz: the multiplier after this frame, the offset after the next.
            QVERIFY(e.multiplierWrite);
            QCOMPARE(s.cal.OffsetSendPending, 1);
            QCOMPARE(gasMultiplierWrite(s.cal), (Command{0x33, 0x2C, 0x53}));
            QCOMPARE(gasOffsetWrite(s.cal), (Command{0x0C, 0x63, 0xFE}));
        }
    }

    // BAŞLA by the stage it finds: its first job and the stream, with the buttons locked.
    // A petrol stage runs its pair afresh, both its panels idle without their marks; the
    // other pair's panels, and a gas stage's petrol step, keep theirs. A loaded petrol
    // stage without this visit's unloaded result is refused and the unloaded stage is
    // selected instead; a stage with no first job only locks.
    void startByStage_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<float>("unloadedMap");
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("stageAfter");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("stream");
        QTest::addColumn<int>("status");
        QTest::newRow("petrol, unloaded") << 1 << 340.f << 1 << 1 << 0 << true << -1;
        QTest::newRow("petrol, loaded") << 2 << 340.f << 2 << 2 << 0 << true << -1;
        QTest::newRow("petrol, loaded, no unloaded result") << 2 << 0.f << 0 << 1 << 0 << false << 14;
        QTest::newRow("gas, unloaded") << 144 << 0.f << 144 << 144 << 103 << true << 30;
        QTest::newRow("gas, loaded") << 145 << 340.f << 145 << 145 << 105 << true << 30;
        QTest::newRow("no stage") << 0 << 340.f << 0 << 0 << 0 << false << -1;
    }
    void startByStage() {
        QFETCH(int, stage);
        QFETCH(float, unloadedMap);
        QFETCH(int, job);
        QFETCH(int, stageAfter);
        QFETCH(int, target);
        QFETCH(bool, stream);
        QFETCH(int, status);
        Steps s;
        s.cal.CalStage = stage;
        s.cal.UnloadedMap = unloadedMap;
        s.cal.UnloadedTonP = 3.0f;
        s.cal.CorrectionAtLimit = 1;
        s.cal.GasRoundCount = 2;
        s.cal.SampleCount = 9;
        s.cal.StepFrameCount = 30;
        s.page.unloadedEnabled = s.page.loadedEnabled = true;
        s.page.panels.fill(PanelLook::Done);
        s.page.done.fill(true);
        const StepEffects e = startPressed(s.ctx);
        const bool refused = status == 14;
        const bool petrolStage = !refused && (stage == 1 || stage == 2);
        for (const AutoStep step : {AutoStep::PetrolUnloaded, AutoStep::GasUnloaded, AutoStep::PetrolLoaded,
                                    AutoStep::GasLoaded}) {
            const bool loadedStep = step == AutoStep::PetrolLoaded || step == AutoStep::GasLoaded;
            const bool cleared = petrolStage && loadedStep == (stage == 2);
            const bool running = !petrolStage && target &&
                                 step == (stage == 144 ? AutoStep::GasUnloaded : AutoStep::GasLoaded);
            QCOMPARE(s.page.done[int(step)], !cleared);
            QCOMPARE(s.page.panel(step), cleared ? PanelLook::Idle : running ? PanelLook::Running : PanelLook::Done);
        }
        QCOMPARE(e.requestStream, stream);
        QCOMPARE(s.JobCode, job);
        QCOMPARE(s.cal.CalStage, stageAfter);
        QCOMPARE(s.cal.StageTargetJob, target);
        QCOMPARE(s.page.statusText, status);
        QCOMPARE(s.cal.CorrectionAtLimit, 0);
        QCOMPARE(s.page.startEnabled, refused);
        QCOMPARE(s.page.stopEnabled, !refused);
        if (refused) {
            QCOMPARE(s.page.statusLook, StatusLook::LightRed);
            return;
        }
        QVERIFY(!s.page.unloadedEnabled && !s.page.loadedEnabled);
        QCOMPARE(s.cal.GasRoundCount, 0);
        // The unloaded petrol stage starts from nothing; the loaded keeps the unloaded means.
        QCOMPARE(s.cal.UnloadedTonP, stage == 1 ? 0.f : 3.0f);
        QCOMPARE(s.page.barShown, stage == 1 || stage == 2);
        if (target) {
            QCOMPARE(s.cal.StepFrameCount, 0);
            QVERIFY(s.page.cylindersShown);
            QCOMPARE(s.page.statusLook, StatusLook::LightBlue);
            QCOMPARE(s.page.panel(stage == 144 ? AutoStep::GasUnloaded : AutoStep::GasLoaded), PanelLook::Running);
        }
    }

    // DURDUR by the job it finds: a petrol step is dropped (the stream runs on), a gas
    // step leaves through the calibration exit, also while the watchdog's restart of it
    // runs (the exit takes over where the restart stands, and the stage the watchdog
    // chose stays); BAŞLA then repeats the stopped step. With no step of its own running,
    // the four panels are cleared and the job goes on.
    void stopByJob_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("stageBefore");
        QTest::addColumn<int>("jobAfter");
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("stageButton");  // 43, 44 or 0 (unchanged)
        QTest::newRow("petrol unloaded") << 1 << 7 << 0 << 1 << 14 << 43;
        QTest::newRow("petrol loaded") << 2 << 7 << 0 << 2 << 17 << 44;
        QTest::newRow("gas unloaded start") << 144 << 7 << 111 << 144 << 14 << 43;
        QTest::newRow("gas unloaded round") << 104 << 7 << 111 << 144 << 14 << 43;
        QTest::newRow("gas loaded pass") << 105 << 7 << 111 << 145 << 17 << 44;
        QTest::newRow("nothing running") << 0 << 7 << 0 << 7 << -1 << 0;
        QTest::newRow("restart, unloaded, its silence") << 112 << 144 << 111 << 144 << 14 << 43;
        QTest::newRow("restart, unloaded, channels restored next") << 171 << 144 << 71 << 144 << 14 << 43;
        QTest::newRow("restart, loaded, channel mode left next") << 172 << 145 << 72 << 145 << 17 << 44;
        QTest::newRow("restart, loaded, the stage next") << 113 << 145 << 13 << 145 << 17 << 44;
    }
    void stopByJob() {
        QFETCH(int, job);
        QFETCH(int, stageBefore);
        QFETCH(int, jobAfter);
        QFETCH(int, stage);
        QFETCH(int, status);
        QFETCH(int, stageButton);
        Steps s;
        s.JobCode = job;
        s.cal.CalStage = stageBefore;
        s.cal.SampleCount = 12;
        s.cal.GasStepFlag = s.cal.SamplingOn = s.cal.CorrectionMode = s.cal.CorrectionAtLimit = 1;
        s.page.panels.fill(PanelLook::Done);
        s.page.done.fill(true);
        s.page.cylindersShown = s.page.stopEnabled = true;
        s.page.startEnabled = false;
        const StepEffects e = stopStep(s.ctx);
        QCOMPARE(s.JobCode, jobAfter);
        QCOMPARE(s.cal.CalStage, stage);
        QCOMPARE(s.page.statusText, status);
        QVERIFY(s.page.startEnabled && !s.page.stopEnabled);
        QVERIFY(!e.requestStream);
        QCOMPARE(s.cal.CorrectionAtLimit, 0);
        if (stageButton) {
            QCOMPARE(s.page.unloadedEnabled, stageButton == 43);
            QCOMPARE(s.page.loadedEnabled, stageButton == 44);
        }
        const int stopped = job == 1 ? 0 : job == 2 ? 2 : stage == 145 ? 3 : 1;
        for (int step = 0; step < 4; ++step) {
            const bool cleared = stageButton == 0 || step == stopped;
            QCOMPARE(s.page.panels[step], cleared ? PanelLook::Idle : PanelLook::Done);
            QCOMPARE(s.page.done[step], !cleared);
        }
        if (stage == 144 || stage == 145) {
            QVERIFY(e.blankReadouts);
            QVERIFY(!s.page.cylindersShown);
            QCOMPARE(s.cal.SampleCount + s.cal.GasStepFlag + s.cal.SamplingOn + s.cal.CorrectionMode, 0);
        }
    }

    // DURDUR with the link lost, which ended the step's job: the step the page runs is
    // stopped as DURDUR stops it and selected again, and no job is left posted. A gas
    // step whose commands asked the car for channel mode or gas (or whose last command
    // went out unheard) owes its return to petrol, also once the watchdog's cancel has
    // hidden it; its shown cylinders keep their look. A gas step that asked nothing yet,
    // and a petrol step, owe nothing. Only the stopped step's panel is cleared.
    void stopWithTheLinkLost_data() {
        QTest::addColumn<int>("startedStage");  // the stage BAŞLA started (0: none runs)
        QTest::addColumn<bool>("asked");         // the gas step's commands went out
        QTest::addColumn<bool>("commandUnheard");
        QTest::addColumn<bool>("watchdogCancel");  // the watchdog cancelled the step first
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("owed");
        QTest::newRow("gas unloaded") << 144 << true << false << false << 144 << 14 << true;
        QTest::newRow("gas loaded") << 145 << true << false << false << 145 << 17 << true;
        QTest::newRow("gas unloaded, nothing asked yet") << 144 << false << false << false << 144 << 14 << false;
        QTest::newRow("gas unloaded, its first command unheard") << 144 << false << true << false << 144 << 14 << true;
        QTest::newRow("gas unloaded, cancelled by the watchdog") << 144 << true << false << true << 144 << 14 << true;
        QTest::newRow("gas loaded, cancelled by the watchdog") << 145 << true << false << true << 145 << 17 << true;
        QTest::newRow("petrol unloaded") << 1 << false << false << false << 1 << 14 << false;
        QTest::newRow("petrol loaded") << 2 << false << true << false << 2 << 17 << false;
        QTest::newRow("nothing running") << 0 << false << false << false << 7 << -1 << false;
    }
    void stopWithTheLinkLost() {
        QFETCH(int, startedStage);
        QFETCH(bool, asked);
        QFETCH(bool, commandUnheard);
        QFETCH(bool, watchdogCancel);
        QFETCH(int, stage);
        QFETCH(int, status);
        QFETCH(bool, owed);
        Steps s;
        s.cal.CalStage = startedStage ? startedStage : 7;
        s.cal.UnloadedMap = 340;
        // A pair done before: only the stopped step's own panel is cleared.
        const bool gas = startedStage == 144 || startedStage == 145;
        const AutoStep otherDone = startedStage == 145 ? AutoStep::PetrolLoaded : AutoStep::PetrolUnloaded;
        if (gas)
            s.page.done[int(otherDone)] = true;
        if (startedStage)
            startPressed(s.ctx);
        if (asked) {
            s.page.cylinders = {CylinderLook::Gas, CylinderLook::Petrol, CylinderLook::Petrol, CylinderLook::Gas};
            s.cal.GasStepFlag = 1;
            s.cal.GasStepAsked = 1;
        }
        if (watchdogCancel) {
            s.JobCode = s.cal.StageTargetJob;
            s.cal.CalStage = 1;  // the stage a petrol step handed over from
            watchdogStageTick(s.ctx);
            QVERIFY(!s.page.cylindersShown);
        }
        const bool shown = s.page.cylindersShown;
        const std::array<CylinderLook, 4> cylinders = s.page.cylinders;
        s.JobCode = 0;  // the lost link ended every job
        const StepEffects e = stopStepUnheard(s.ctx, commandUnheard);
        QCOMPARE(e.petrolNotTold, owed);
        QCOMPARE(s.JobCode, 0);
        QCOMPARE(s.cal.GasStepAsked, 0);
        QCOMPARE(s.cal.CalStage, stage);
        QCOMPARE(s.page.statusText, status);
        QVERIFY(s.page.startEnabled && !s.page.stopEnabled);
        QVERIFY(!e.requestStream && !e.settledSend);
        QVERIFY(!s.page.barShown);
        QCOMPARE(s.page.cylindersShown, owed && shown);
        if (owed && shown)
            QCOMPARE(s.page.cylinders, cylinders);
        if (gas) {
            QCOMPARE(s.cal.GasStepFlag, 0);
            QCOMPARE(s.page.panel(stage == 144 ? AutoStep::GasUnloaded : AutoStep::GasLoaded), PanelLook::Idle);
            QVERIFY(s.page.done[int(otherDone)]);
        }
    }

    // The watchdog's tick on the page: a petrol step counts again from 0; a gas step is
    // cancelled and handed to the stage restart. The stream is requested again, except
    // on the tick that cancels a loaded gas step.
    void watchdogTick_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("jobAfter");
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("stream");
        QTest::newRow("petrol step") << 1 << 1 << 7 << true;
        QTest::newRow("gas unloaded pass") << 103 << 112 << 144 << true;
        QTest::newRow("gas loaded start") << 145 << 112 << 145 << false;
        QTest::newRow("the restart, next tick") << 112 << 112 << 7 << true;
        QTest::newRow("nothing running") << 0 << 0 << 7 << true;
    }
    void watchdogTick() {
        QFETCH(int, job);
        QFETCH(int, jobAfter);
        QFETCH(int, stage);
        QFETCH(bool, stream);
        Steps s;
        s.JobCode = job;
        s.cal.CalStage = 7;
        s.cal.SampleCount = 12;
        s.page.barValue = 12;
        s.page.panels.fill(PanelLook::Running);
        const StepEffects e = watchdogStageTick(s.ctx);
        QCOMPARE(s.JobCode, jobAfter);
        QCOMPARE(s.cal.CalStage, stage);
        QCOMPARE(e.requestStream, stream);
        QCOMPARE(s.cal.SampleCount, job == 1 || (jobAfter == 112 && job != 112) ? 0 : 12);
        if (job == 1)
            QCOMPARE(s.page.barValue, 0);
        if (job == 103)
            QCOMPARE(s.page.panel(AutoStep::GasUnloaded), PanelLook::Idle);
        if (job == 145)
            QCOMPARE(s.page.panel(AutoStep::GasLoaded), PanelLook::Idle);
    }

    // Command43 and Command44 select their pair again: its two panels cleared, the other
    // pair left as it is, the stream requested.
    void stageButtons() {
        for (const bool loaded : {false, true}) {
            Steps s;
            s.JobCode = 13;
            s.cal.SamplingOn = s.cal.GasStepFlag = s.cal.CorrectionMode = 1;
            s.page.panels.fill(PanelLook::Done);
            s.page.done.fill(true);
            const StepEffects e = selectStage(s.ctx, loaded);
            QVERIFY(e.requestStream);
            QCOMPARE(s.cal.CalStage, loaded ? 2 : 1);
            QCOMPARE(s.JobCode, 0);
            QCOMPARE(s.cal.SamplingOn + s.cal.GasStepFlag + s.cal.CorrectionMode, 0);
            QCOMPARE(s.page.done, loaded ? (std::array<bool, 4>{true, true, false, false})
                                         : (std::array<bool, 4>{false, false, true, true}));
            QCOMPARE(s.page.statusText, 14);
        }
    }

    // The opening after the ECU read: the lambda warning follows the flag in the block
    // just read, whatever an earlier read left; semi firmware ticks Check10, other
    // firmware leaves it. The step state starts afresh with stage 1.
    void opening_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("optionByte");
        QTest::addColumn<int>("staleFlag");
        QTest::addColumn<int>("check10Before");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("check10");
        QTest::newRow("sensor connected, stale flag 0") << 62 << 0x02 << 0 << 0 << false << 0;
        QTest::newRow("sensor not connected, stale flag 1") << 62 << 0x00 << 1 << 1 << true << 1;
        QTest::newRow("semi") << 65 << 0x03 << 0 << 0 << false << 1;
    }
    void opening() {
        QFETCH(int, version);
        QFETCH(int, optionByte);
        QFETCH(int, staleFlag);
        QFETCH(int, check10Before);
        QFETCH(bool, warning);
        QFETCH(int, check10);
        Steps s;
        s.blocks.VersionCode = version;
        s.blocks.ConfigBlock[OptionByteA] = float(optionByte);
        s.blocks.OptionFlags[1] = staleFlag;
        s.blocks.SemiGroupMode = check10Before;
        s.JobCode = 106;
        s.cal.CalStage = 145;
        s.cal.UnloadedMap = s.cal.LoadedTonP = 3;
        s.cal.LoadedRpm = 900;
        s.cal.FirstCorrectionCount = s.cal.AverageIndex = s.cal.SampleCount = 2;
        s.cal.CalibrationChanged = s.cal.SamplingOn = s.cal.CorrectionMode = 1;
        s.page.done.fill(true);
        s.page.unloadedMeans[0] = QStringLiteral("3");
        const AutoOpening opening = openAutoCalibration(s.ctx);
        QCOMPARE(opening.lambdaWarning, warning);
        QCOMPARE(s.blocks.SemiGroupMode, check10);
        QVERIFY(opening.effects.requestStream);
        QVERIFY(opening.effects.blankReadouts);
        QCOMPARE(s.JobCode, 0);
        QCOMPARE(s.cal.CalStage, 1);
        QCOMPARE(s.cal.UnloadedMap + s.cal.LoadedTonP, 0.f);
        QCOMPARE(s.cal.LoadedRpm, 900.f);
        QCOMPARE(s.cal.FirstCorrectionCount + s.cal.AverageIndex + s.cal.SampleCount, 0);
        QCOMPARE(s.cal.CalibrationChanged + s.cal.SamplingOn + s.cal.CorrectionMode, 0);
        QCOMPARE(s.page.done, (std::array<bool, 4>{}));
        QVERIFY(s.page.unloadedMeans[0].isEmpty());
        QCOMPARE(s.page.statusText, 14);
        QVERIFY(s.page.startEnabled && !s.page.stopEnabled && !s.page.unloadedEnabled);
    }

    // syselek: the first done strip panel in the order 5, 4, 3, 1, 0 picks the next
    // step; panel 2 is never looked at.
    void stripNextStep_data() {
        QTest::addColumn<QList<int>>("done");
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("startEnabled");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("blink");
        QTest::newRow("none") << QList<int>{} << 1 << -1 << true << 0 << false;
        QTest::newRow("only panel 2") << QList<int>{2} << 1 << -1 << true << 0 << false;
        QTest::newRow("0") << QList<int>{0} << 202 << 17 << true << 1 << true;
        QTest::newRow("0, 1") << QList<int>{0, 1} << 203 << 58 << true << 2 << true;
        QTest::newRow("3") << QList<int>{3} << 205 << 16 << true << 2 << true;
        QTest::newRow("4") << QList<int>{4} << 206 << 15 << true << 2 << true;
        QTest::newRow("0 and 5: all done") << QList<int>{0, 5} << 1 << 54 << false << 3 << false;
    }
    void stripNextStep() {
        QFETCH(QList<int>, done);
        QFETCH(int, stage);
        QFETCH(int, status);
        QFETCH(bool, startEnabled);
        QFETCH(int, buttons);
        QFETCH(bool, blink);
        Steps s;
        StepStripView strip;
        for (const int panel : done)
            strip.panels[panel] = PanelLook::Done;
        s.cal.CalStage = 1;
        s.cal.SampleCount = 40;
        s.page.stopEnabled = !done.isEmpty();
        QCOMPARE(syselek(strip, s.cal, s.page), blink);
        QCOMPARE(s.cal.CalStage, stage);
        QCOMPARE(s.page.statusText, status);
        QCOMPARE(s.page.startEnabled, startEnabled);
        QCOMPARE(int(std::count(strip.buttonsEnabled.begin(), strip.buttonsEnabled.end(), true)), buttons);
        QCOMPARE(strip.buttonsEnabled[0], buttons > 0);
        if (status != -1) {
            QVERIFY(!s.page.stopEnabled);
            QCOMPARE(s.cal.SampleCount, 0);
        }
        if (blink)
            QCOMPARE(s.page.statusLook, StatusLook::LightBlue);
    }

    // Timer23's blink: stage 1's picture shows on ticks 1, 3, ..., 13 and hides on the
    // even ones; the thirteenth stops it with the picture shown, and the next blink counts
    // from 1 again. The strip's own stages show no picture.
    void hintBlink() {
        StepStripView strip;
        HintBlink blink;
        for (int tick = 1; tick <= 13; ++tick) {
            QCOMPARE(blink.tick(1, strip), tick < 13);
            QCOMPARE(strip.hintsShown, (std::array<bool, 5>{tick % 2 == 1, false, false, false, false}));
        }
        blink.tick(6, strip);
        QCOMPARE(strip.hintsShown, (std::array<bool, 5>{false, false, false, false, true}));
        blink.tick(202, strip);
        QCOMPARE(strip.hintsShown, (std::array<bool, 5>{}));
    }
};

QTEST_GUILESS_MAIN(TestAutoSteps)
#include "test_autosteps.moc"
