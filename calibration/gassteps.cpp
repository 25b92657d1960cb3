#include "calibration/gassteps.h"
#include "calibration/autopageview.h"
#include "calibration/calibrationstate.h"
#include "calibration/computations.h"
#include "calibration/gaswrites.h"
#include "link/livevalues.h"
#include "platform/numbers.h"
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

QString rounded(float value, int decimals) {
    return platform::numberText(platform::roundHalfEven(value, decimals));
}

// ---- start job ----------------------------------------------------------------------

StepEffects gasStart(AutoJobContext &ctx, const LiveValues &live, const GasTwin &twin) {
    CalibrationState &cal = ctx.cal;
    EcuBlocks &blocks = ctx.blocks;
    // 1.
    const int n = ++cal.StepFrameCount;
    // 2.
    if (n >= 1 && n <= 3)
        return StepEffects::sending(cmd::ChannelModeEnter);
    // 3.
    if (n >= 5 && n <= 7) {
        cal.GasStepRounds = 0;
        StepEffects effects;
        effects.multiplierWrite = setGasMultiplierBytes(cal, blocks.GasMultiplier);
        return effects;
    }
    // 4.
    if (n >= 9 && n <= 11) {
        StepEffects effects;
        effects.offsetWrite = setGasOffsetBytes(cal, blocks.GasOffset);
        return effects;
    }
    // 5.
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
    // 6.
    if (n == 14) {
        ctx.page.cylinders[0] = CylinderLook::Gas;
        if (blocks.VersionCode >= 2)
            ctx.page.cylinders[3] = CylinderLook::Gas;
        cal.GasStepRounds += 1;
        cal.GasStepFlag = 1;
        return StepEffects::sending(cmd::ChannelSelect02);
    }
    // 7.
    if (n == 16) {
        if (cal.GasStepRounds < 3)
            cal.StepFrameCount = 13;
        else
            cal.GasStepRounds = 0;
        return {};
    }
    // 8.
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
    // 1., 2.
    const int failure = live.CoolantTemp < 55.0f ? 28 : live.EngineRpm > 1500.0f ? 29 : 0;
    if (failure) {
        page.status(failure, StatusLook::LightRed);
        cal.SampleCount = 0;
        return StepEffects::ending(FrameEnd::EndKeepAlive);
    }
    if (cal.Band == DeviationBand::InBand) {
        // 3.
        page.status(30, StatusLook::White);
        cal.CorrectionAtLimit = 0;
        cal.SampleCount += 1;
        if (twin.loaded)
            page.barShown = false;
        else
            storeSample(cal, ctx.blocks, cal.SampleCount);
    } else {
        // 4.
        page.status(cal.CorrectionAtLimit == 1 ? 78 : 33, StatusLook::LightRed);
        cal.SampleCount = 0;
        clearMeans(cal);
        if (twin.loaded)
            page.barValue = 0;
    }
    // 6.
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
    if (!twin.loaded) {
        // 1.
        blocks.GasMultiplier = blocks.RefMultiplier = cal.MeanGasMultiplier;
        blocks.RefPetrolTime = cal.MeanGasPetrolTime;
        blocks.RefOffset = cal.MeanGasOffset;
        blocks.RefGasTime = cal.MeanGasTime;
        blocks.RefGasTimeB = cal.MeanGasTimeB;
    } else {
        page.barShown = false;
        page.barValue = 0;
    }
    // 2.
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
    // 3.
    page.referencePetrolTime = rounded(blocks.RefPetrolTime, 2);
    page.referenceGasTime = rounded(blocks.RefGasTime, 2);
    page.done[int(twin.panel)] = true;
    page.panel(twin.panel) = PanelLook::Done;
    // 4.
    if (!twin.loaded) {
        effects.multiplierWrite = denengaz(cal, blocks);
        effects.parametersChanged = true;
    }
    // 5.
    page.cylindersShown = false;
    // BAŞLA runs the next pair, or the loaded pair again.
    page.startEnabled = true;
    page.exitEnabled = true;
    page.stopEnabled = false;
    if (!twin.loaded)
        page.unloadedEnabled = true;
    // 6.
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
