#include "calibration/autostages.h"
#include "calibration/autopageview.h"
#include "calibration/calibrationstate.h"
#include "calibration/gassteps.h"
#include "calibration/petrolidle.h"
#include "settings/ecublocks.h"

namespace {

bool isUnloadedGasJob(int job) {
    return job == JobGasIdleUnloadedStart || job == JobGasIdleUnloadedSample ||
           job == JobGasIdleUnloadedRound;
}

bool isLoadedGasJob(int job) {
    return job == JobGasIdleLoadedStart || job == JobGasIdleLoadedSample ||
           job == JobGasIdleLoadedRound;
}

// A gas step given up by DURDUR or the watchdog, selected for BAŞLA to run again.
void cancelGasStep(AutoJobContext &ctx, bool loaded) {
    ctx.cal.CalStage = loaded ? JobGasIdleLoadedStart : JobGasIdleUnloadedStart;
    clearGasStep(ctx, loaded);
    ctx.page.status(loaded ? 17 : 14, StatusLook::White);
}

}  // namespace

AutoOpening openAutoCalibration(AutoJobContext &ctx) {
    CalibrationState &cal = ctx.cal;
    EcuBlocks &blocks = ctx.blocks;
    AutoPageView &page = ctx.page;
    AutoOpening opening;
    // 2.
    cal.CalibrationChanged = cal.AverageFull = cal.CorrectionMode = 0;
    // 4., then the warning of 1. on the flags just unpacked.
    tkonvert(blocks);
    if (isSemiVersion(blocks.VersionCode))
        blocks.SemiGroupMode = 1;
    opening.lambdaWarning = blocks.OptionFlags[1] == 0;
    // 8.
    page.barShown = false;
    page.unloadedEnabled = page.loadedEnabled = false;
    page.startEnabled = true;
    page.stopEnabled = false;
    page.exitEnabled = true;
    // 9.
    page.done = {};
    page.unloadedMeans = page.loadedMeans = {};
    page.referenceGasTime.clear();
    page.referencePetrolTime.clear();
    page.panels = {};
    // 11.
    cal.FirstCorrectionCount = cal.CorrectionTick = cal.SampleCount = cal.AverageIndex = 0;
    ctx.JobCode = 0;
    cal.UnloadedRpm = cal.UnloadedMap = cal.UnloadedTonP = 0;
    cal.LoadedMap = cal.LoadedTonP = 0;
    // 14.
    page.cylindersShown = false;
    // 15.
    cal.CalStage = 1;
    page.status(14, StatusLook::White);
    // 16.
    cal.SamplingOn = cal.GasStepFlag = cal.AverageFull = cal.CorrectionMode = 0;
    opening.effects = StepEffects::streamRequest(true);
    return opening;
}

StepEffects startPressed(AutoJobContext &ctx) {
    ctx.cal.CorrectionAtLimit = 0;
    return startStage(ctx);
}

StepEffects startStage(AutoJobContext &ctx) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    if (cal.CalStage == JobPetrolIdleLoaded && !hasUnloadedResult(cal)) {
        cal.CalStage = JobPetrolIdleUnloaded;
        page.status(14, StatusLook::LightRed);
        return {};
    }
    // 1.
    page.startEnabled = false;
    page.stopEnabled = true;
    page.unloadedEnabled = page.loadedEnabled = false;
    cal.GasRoundCount = 0;
    // 2.
    switch (cal.CalStage) {
    case JobPetrolIdleUnloaded:
        cal.SampleCount = 0;
        cal.UnloadedMap = cal.UnloadedTonP = cal.UnloadedRpm = 0;
        [[fallthrough]];
    case JobPetrolIdleLoaded:
        ctx.JobCode = cal.CalStage;
        page.barValue = 0;
        page.barShown = true;
        break;
    case JobGasIdleUnloadedStart:
    case JobGasIdleLoadedStart: {
        const bool loaded = cal.CalStage == JobGasIdleLoadedStart;
        ctx.JobCode = cal.CalStage;
        cal.StageTargetJob = loaded ? JobGasIdleLoadedSample : JobGasIdleUnloadedSample;
        cal.StepFrameCount = cal.GasStepRounds = 0;
        page.cylindersShown = true;
        page.panel(loaded ? AutoStep::GasLoaded : AutoStep::GasUnloaded) = PanelLook::Running;
        page.status(30, StatusLook::LightBlue);
        cal.CorrectionAtLimit = 0;
        break;
    }
    default:
        return {};
    }
    // 3.
    return StepEffects::streamRequest();
}

StepEffects stopStep(AutoJobContext &ctx) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    // 1.
    cal.CorrectionAtLimit = 0;
    page.startEnabled = true;
    page.stopEnabled = false;
    cal.GasRoundCount = 0;
    // 2.
    const int job = ctx.JobCode;
    if (job == JobPetrolIdleUnloaded || job == JobPetrolIdleLoaded) {
        const bool loaded = job == JobPetrolIdleLoaded;
        const AutoStep step = loaded ? AutoStep::PetrolLoaded : AutoStep::PetrolUnloaded;
        ctx.JobCode = 0;
        cal.CalStage = job;
        page.panel(step) = PanelLook::Idle;
        page.done[int(step)] = false;
        cal.SampleCount = 0;
        page.barValue = 0;
        page.barShown = false;
        page.status(loaded ? 17 : 14, StatusLook::White);
        page.unloadedEnabled = !loaded;
        page.loadedEnabled = loaded;
        return {};
    }
    if (isUnloadedGasJob(job) || isLoadedGasJob(job)) {
        const bool loaded = isLoadedGasJob(job);
        ctx.JobCode = JobCalExit;
        cancelGasStep(ctx, loaded);
        page.unloadedEnabled = !loaded;
        page.loadedEnabled = loaded;
        StepEffects effects;
        effects.blankReadouts = true;
        return effects;
    }
    page.panels = {};
    page.done = {};
    page.setCylinders(CylinderLook::Petrol);
    page.cylindersShown = false;
    page.status(-1, StatusLook::White);
    return {};
}

StepEffects selectStage(AutoJobContext &ctx, bool loaded) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    const AutoStep petrol = loaded ? AutoStep::PetrolLoaded : AutoStep::PetrolUnloaded;
    const AutoStep gas = loaded ? AutoStep::GasLoaded : AutoStep::GasUnloaded;
    // 1.-6.
    cal.CalStage = loaded ? JobPetrolIdleLoaded : JobPetrolIdleUnloaded;
    ctx.JobCode = 0;
    page.done[int(petrol)] = page.done[int(gas)] = false;
    page.panel(petrol) = page.panel(gas) = PanelLook::Idle;
    page.status(14, StatusLook::White);
    cal.SamplingOn = cal.GasStepFlag = cal.AverageFull = cal.CorrectionMode = cal.SampleCount = 0;
    // 7.
    return StepEffects::streamRequest();
}

StepEffects watchdogStageTick(AutoJobContext &ctx) {
    // 2.
    if (ctx.JobCode == JobPetrolIdleUnloaded || ctx.JobCode == JobPetrolIdleLoaded) {
        ctx.cal.SampleCount = 0;
        ctx.page.barValue = 0;
    }
    // 3., 4.
    const bool unloaded = isUnloadedGasJob(ctx.JobCode), loaded = isLoadedGasJob(ctx.JobCode);
    if (unloaded || loaded) {
        ctx.JobCode = JobStageRestart;
        cancelGasStep(ctx, loaded);
        if (loaded) {
            StepEffects effects;
            effects.blankReadouts = true;
            return effects;
        }
        // 5.
        return StepEffects::streamRequest(true);
    }
    // 5.
    return StepEffects::streamRequest();
}
