#include "calibration/gassteps.h"
#include "calibration/autopageview.h"
#include "calibration/calibrationstate.h"
#include "calibration/computations.h"
#include "calibration/gaswrites.h"
#include "link/livevalues.h"
#include "settings/ecublocks.h"

namespace {

// What tells the two gas idle steps apart.
struct GasTwin {
    bool loaded;
    int sampleJob, roundJob;
    int correctionMode;  // 1 corrects the offset, 2 the multiplier
    AutoStep panel;
    int endText;         // the status line when the step is done
};
constexpr GasTwin Unloaded{false, JobGasIdleUnloadedSample, JobGasIdleUnloadedRound, 1,
                           AutoStep::GasUnloaded, 17};
constexpr GasTwin Loaded{true, JobGasIdleLoadedSample, JobGasIdleLoadedRound, 2,
                         AutoStep::GasLoaded, 39};

void clearMeans(CalibrationState &cal) {
    cal.MeanGasMultiplier = cal.MeanGasPetrolTime = cal.MeanGasOffset = 0;
    cal.MeanGasTime = cal.MeanGasTimeB = cal.MeanGasError = 0;
}

float mean(const GasStepBuffer &samples) {
    float sum = 0;
    for (const float sample : samples)
        sum += sample;
    return sum / float(GasStepSamples);
}

// ---- start job ----------------------------------------------------------------------

StepEffects gasStart(AutoJobContext &ctx, const LiveValues &live, const GasTwin &twin) {
    CalibrationState &cal = ctx.cal;
    EcuBlocks &blocks = ctx.blocks;
    // The start is timed in frames, each command on three of them.
    const int n = ++cal.StepFrameCount;
    // Channel mode first: the cylinders go to gas channel by channel.
    if (n >= 1 && n <= 3)
        return StepEffects::sending(cmd::ChannelModeEnter);
    // The ECU gets the page's pair, multiplier first: the correction starts from it.
    if (n >= 5 && n <= 7) {
        cal.GasStepRounds = 0;
        StepEffects effects;
        effects.multiplierWrite = setGasMultiplierBytes(cal, blocks.GasMultiplier);
        return effects;
    }
    // Then the offset.
    if (n >= 9 && n <= 11) {
        StepEffects effects;
        effects.offsetWrite = setGasOffsetBytes(cal, blocks.GasOffset);
        return effects;
    }
    // Enough gas pressure before any cylinder goes to gas.
    if (n == 13) {
        // Too little gas pressure: the cylinders go back to petrol with the calibration
        // exit, and the page shows the step given up, as DURDUR leaves it.
        if (!deltakontrol(live.GasPressure, live.MapValue)) {
            ctx.JobCode = JobCalExit;
            clearGasStep(ctx, twin.loaded);
            ctx.page.barShown = false;
            ctx.page.status(57, StatusLook::LightRed);
            StepEffects effects;
            effects.blankReadouts = true;
            return effects;
        }
        return {};
    }
    // First cylinders to gas: 1, and 4 too from version 2; the step is on gas now.
    if (n == 14) {
        ctx.page.cylinders[0] = CylinderLook::Gas;
        if (blocks.VersionCode >= 2)
            ctx.page.cylinders[3] = CylinderLook::Gas;
        cal.GasStepRounds += 1;
        cal.GasStepFlag = 1;
        return StepEffects::sending(cmd::ChannelSelect02);
    }
    // The pressure check and the first cylinders go three times over.
    if (n == 16) {
        if (cal.GasStepRounds < 3)
            cal.StepFrameCount = 13;
        else
            cal.GasStepRounds = 0;
        return {};
    }
    // Sampling and the step's correction (the offset without load, the multiplier with
    // load) start, and the measuring passes follow.
    if (n == 30) {
        cal.SamplingOn = 1;
        cal.CorrectionMode = twin.correctionMode;
        ctx.JobCode = cal.StageTargetJob;
        cal.StepFrameCount = 0;
        cal.SampleCount = 0;
        clearMeans(cal);
        return StepEffects::ending(FrameEnd::End);
    }
    return {};
}

// ---- sampling job -------------------------------------------------------------------

// The measurement of the unloaded step: its means, and the reference offset and petrol
// time at the expected petrol time.
void formMeans(CalibrationState &cal, bool additive) {
    cal.MeanGasMultiplier = mean(cal.GasMultiplierSamples);
    cal.MeanGasPetrolTime = mean(cal.GasPetrolTimeSamples);
    cal.MeanGasOffset = mean(cal.GasOffsetSamples);
    cal.MeanGasTime = mean(cal.GasTimeSamples);
    cal.MeanGasTimeB = mean(cal.GasTimeBSamples);
    cal.MeanGasError = mean(cal.GasErrorSamples);
    cal.MeanGasOffset = referenceOffset(cal.MeanGasOffset, cal.MeanGasError, additive);
    cal.MeanGasPetrolTime = cal.MeanGasPetrolTime + cal.MeanGasError;
}

void storeSample(CalibrationState &cal, const EcuBlocks &blocks, int i) {
    if (i < 1 || i > GasStepSamples)
        return;
    const float offset = blocks.GasOffset, multiplier = blocks.GasMultiplier;
    const float petrolTime = cal.AvgPetrolTime;
    cal.GasErrorSamples[i - 1] = cal.PetrolTimeError;
    cal.GasMultiplierSamples[i - 1] = multiplier;
    cal.GasOffsetSamples[i - 1] = offset;
    cal.GasTimeSamples[i - 1] = (petrolTime - offset) * multiplier;
    cal.GasTimeBSamples[i - 1] = (offset + petrolTime) * multiplier;
    cal.GasPetrolTimeSamples[i - 1] = petrolTime;
}

StepEffects gasSample(AutoJobContext &ctx, const LiveValues &live, const GasTwin &twin) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    // A cold engine or too high a speed spoils the pass: it starts again from 0.
    const int failure = live.CoolantTemp < 55.0f ? 28 : live.EngineRpm > 1500.0f ? 29 : 0;
    if (failure) {
        page.status(failure, StatusLook::LightRed);
        cal.SampleCount = 0;
        return StepEffects::ending(FrameEnd::EndKeepAlive);
    }
    if (cal.Band == DeviationBand::InBand) {
        // A sample only while the correction holds the error within the band; only the
        // unloaded step keeps the values, for its reference.
        page.status(30, StatusLook::White);
        cal.CorrectionAtLimit = 0;
        cal.SampleCount += 1;
        if (twin.loaded)
            page.barShown = false;
        else
            storeSample(cal, ctx.blocks, cal.SampleCount);
    } else {
        // Outside the band the pass starts again; the status line says whether the
        // correction is at its limit.
        page.status(cal.CorrectionAtLimit == 1 ? 78 : 33, StatusLook::LightRed);
        cal.SampleCount = 0;
        clearMeans(cal);
        if (twin.loaded)
            page.barValue = 0;
    }
    // A full pass: the unloaded step forms its means, and the round job changes the
    // cylinders for the next pass.
    if (cal.SampleCount >= GasStepSamples) {
        if (!twin.loaded)
            formMeans(cal, isSemiVersion(ctx.blocks.VersionCode));
        page.barShown = false;
        page.barValue = 0;
        cal.SampleCount = 0;
        ctx.JobCode = twin.roundJob;
        cal.GasRoundCount += 1;
        if (!twin.loaded)
            cal.GasStepRounds = 0;
    }
    return {};
}

// ---- round job ----------------------------------------------------------------------

void backToSampling(AutoJobContext &ctx, const GasTwin &twin) {
    ctx.cal.GasStepRounds = 0;
    ctx.JobCode = twin.sampleJob;
    ctx.cal.SampleCount = 0;
    clearMeans(ctx.cal);
}

// The step is over: the flags of the running step are cleared and the page shows it
// done; the unloaded step stores its reference point and sends it.
StepEffects endOfStep(AutoJobContext &ctx, const GasTwin &twin) {
    CalibrationState &cal = ctx.cal;
    EcuBlocks &blocks = ctx.blocks;
    AutoPageView &page = ctx.page;
    StepEffects effects;
    effects.blankReadouts = true;
    // Whether the ECU heard the way back is for the frames made after it to show.
    effects.judgeReturn = true;
    if (!twin.loaded) {
        // The unloaded step's means become the reference calibration.
        blocks.GasMultiplier = blocks.RefMultiplier = cal.MeanGasMultiplier;
        blocks.RefPetrolTime = cal.MeanGasPetrolTime;
        blocks.RefOffset = cal.MeanGasOffset;
        blocks.RefGasTime = cal.MeanGasTime;
        blocks.RefGasTimeB = cal.MeanGasTimeB;
    } else {
        page.barShown = false;
        page.barValue = 0;
    }
    // The step is over and the calibration changed; after the unloaded step BAŞLA starts
    // the loaded pair.
    cal.SampleCount = 0;
    ctx.JobCode = 0;
    cal.CalibrationChanged = 1;
    cal.GasStepFlag = 0;
    cal.SamplingOn = 0;
    cal.AverageFull = 0;
    cal.CorrectionMode = 0;
    cal.GasRoundCount = 0;
    if (!twin.loaded)
        cal.CalStage = 2;
    // The reference point on the Parameters panel, and the step's panel done.
    page.referencePetrolTime = referenceTimeText(blocks.RefPetrolTime);
    page.referenceGasTime = referenceTimeText(blocks.RefGasTime);
    page.done[int(twin.panel)] = true;
    page.panel(twin.panel) = PanelLook::Done;
    // The new reference pair goes to the ECU.
    if (!twin.loaded) {
        effects.multiplierWrite = denengaz(cal, blocks);
        effects.parametersChanged = true;
    }
    // The cylinder boxes hide with the gas step.
    page.cylindersShown = false;
    // BAŞLA runs the next pair, or the loaded pair again.
    page.startEnabled = true;
    page.exitEnabled = true;
    page.stopEnabled = false;
    if (!twin.loaded)
        page.unloadedEnabled = true;
    // The status line says what comes next.
    page.status(twin.endText, StatusLook::White);
    return effects;
}

StepEffects gasRound(AutoJobContext &ctx, const GasTwin &twin) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    int &c = cal.GasStepRounds;
    const bool early = ctx.blocks.VersionCode < 2;  // programs "1.05" and "1.06"
    if (cal.GasRoundCount <= 1) {
        if (c < 3) {
            page.cylinders[3] = CylinderLook::Gas;
            c += 1;
            return StepEffects::sending(cmd::ChannelSelect03);
        }
        backToSampling(ctx, twin);
        return {};
    }
    c += 1;
    if (cal.GasRoundCount == 2) {
        if (c <= 3) {
            if (early)
                return StepEffects::sending(cmd::ChannelRestoreAll);
            page.setCylinders(CylinderLook::Gas);
            return StepEffects::sending(cmd::ChannelSelect01);
        }
        if (early && c <= 6) {
            page.setCylinders(CylinderLook::Gas);
            return StepEffects::sending(cmd::FuelSwitchToGas);
        }
        if (c >= (early ? 27 : 24))
            backToSampling(ctx, twin);
        return {};
    }
    if (c <= 3) {
        page.setCylinders(CylinderLook::Petrol);
        return StepEffects::sending(early ? cmd::FuelSwitchToPetrol : cmd::ChannelRestoreAll);
    }
    if (c == 4)
        return endOfStep(ctx, twin);
    return {};
}

}  // namespace

void clearGasStep(AutoJobContext &ctx, bool loaded) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    const AutoStep step = loaded ? AutoStep::GasLoaded : AutoStep::GasUnloaded;
    page.panel(step) = PanelLook::Idle;
    page.done[int(step)] = false;
    cal.SampleCount = cal.StepFrameCount = cal.GasStepRounds = 0;
    cal.GasStepFlag = cal.SamplingOn = cal.CorrectionMode = 0;
    page.setCylinders(CylinderLook::Petrol);
    page.cylindersShown = false;
}

float referenceOffset(float meanOffset, float meanError, bool additive) {
    return additive ? meanOffset - meanError : meanOffset + meanError;
}

StepEffects gasIdleUnloadedStart(AutoJobContext &ctx, const LiveValues &live) {
    return gasStart(ctx, live, Unloaded);
}
StepEffects gasIdleLoadedStart(AutoJobContext &ctx, const LiveValues &live) {
    return gasStart(ctx, live, Loaded);
}
StepEffects gasIdleUnloadedSample(AutoJobContext &ctx, const LiveValues &live) {
    return gasSample(ctx, live, Unloaded);
}
StepEffects gasIdleLoadedSample(AutoJobContext &ctx, const LiveValues &live) {
    return gasSample(ctx, live, Loaded);
}
StepEffects gasIdleUnloadedRound(AutoJobContext &ctx, const LiveValues &) {
    return gasRound(ctx, Unloaded);
}
StepEffects gasIdleLoadedRound(AutoJobContext &ctx, const LiveValues &) {
    return gasRound(ctx, Loaded);
}
