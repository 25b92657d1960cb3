#include "calibration/autostages.h"
#include "calibration/autopageview.h"
#include "calibration/calibrationstate.h"
#include "calibration/gassteps.h"
#include "calibration/petrolidle.h"
#include "calibration/sequencejobs.h"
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

// The watchdog's restart of a gas step (112 → 171 → 172 → 113): part of the step it
// restarts, whose stage CalStage holds.
bool isStageRestartJob(int job) {
    return job == JobStageRestart || job == JobStageRestartRestore || job == JobStageRestartLeave ||
           job == JobStageStart;
}

// A gas step given up by DURDUR or the watchdog, selected for BAŞLA to run again.
void cancelGasStep(AutoJobContext &ctx, bool loaded) {
    ctx.cal.CalStage = loaded ? JobGasIdleLoadedStart : JobGasIdleUnloadedStart;
    clearGasStep(ctx, loaded);
    ctx.page.status(loaded ? 17 : 14, StatusLook::White);
}

// A pair (the petrol step and the gas step of one load) to be run again: both its
// panels back to idle, without their "OK" marks.
void clearPair(AutoPageView &page, bool loaded) {
    const AutoStep petrol = loaded ? AutoStep::PetrolLoaded : AutoStep::PetrolUnloaded;
    const AutoStep gas = loaded ? AutoStep::GasLoaded : AutoStep::GasUnloaded;
    page.done[int(petrol)] = page.done[int(gas)] = false;
    page.panel(petrol) = page.panel(gas) = PanelLook::Idle;
}

}  // namespace

AutoOpening openAutoCalibration(AutoJobContext &ctx) {
    CalibrationState &cal = ctx.cal;
    EcuBlocks &blocks = ctx.blocks;
    AutoPageView &page = ctx.page;
    AutoOpening opening;
    // Nothing to save yet, and no correction runs until a gas step starts one.
    cal.CalibrationChanged = cal.AverageFull = cal.CorrectionMode = 0;
    // No gas step has asked anything of the car yet; the opening's own channel mode is
    // the page exit's to take back.
    cal.GasStepAsked = 0;
    // The option flags of the block just read: semi group mode for semi firmware, and the
    // lambda warning tested on these flags, not on an earlier read's.
    tkonvert(blocks);
    if (isSemiVersion(blocks.VersionCode))
        blocks.SemiGroupMode = 1;
    opening.lambdaWarning = blocks.OptionFlags[1] == 0;
    // No step runs yet: BAŞLA and ÇIKIŞ only, and no sample bar.
    page.barShown = false;
    page.unloadedEnabled = page.loadedEnabled = false;
    page.startEnabled = true;
    page.stopEnabled = false;
    page.exitEnabled = true;
    // The marks and means of an earlier visit go: every visit calibrates afresh.
    page.done = {};
    page.unloadedMeans = page.loadedMeans = {};
    page.referenceGasTime.clear();
    page.referencePetrolTime.clear();
    page.panels = {};
    // Counters, stored means and job start from nothing: the loaded step never uses an
    // earlier visit's unloaded means.
    cal.FirstCorrectionCount = cal.CorrectionTick = cal.SampleCount = cal.AverageIndex = 0;
    ctx.JobCode = 0;
    cal.UnloadedRpm = cal.UnloadedMap = cal.UnloadedTonP = 0;
    cal.LoadedMap = cal.LoadedTonP = 0;
    // The cylinder boxes show during a gas step only.
    page.cylindersShown = false;
    // BAŞLA starts with the petrol step without load, which the status line asks for.
    cal.CalStage = 1;
    page.status(14, StatusLook::White);
    // No sampling or correction until a step starts; the stream with blank read-outs.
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
    // While a step runs only DURDUR is free; the gas step's passes count from 0.
    page.startEnabled = false;
    page.stopEnabled = true;
    page.unloadedEnabled = page.loadedEnabled = false;
    cal.GasRoundCount = 0;
    // The first job of the stage BAŞLA names, with its panel and status line. A petrol
    // stage runs its pair afresh: marks of an earlier run of the pair would claim steps
    // not done in this one.
    switch (cal.CalStage) {
    case JobPetrolIdleUnloaded:
        cal.SampleCount = 0;
        cal.UnloadedMap = cal.UnloadedTonP = cal.UnloadedRpm = 0;
        [[fallthrough]];
    case JobPetrolIdleLoaded:
        clearPair(page, cal.CalStage == JobPetrolIdleLoaded);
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
    // The stream again, which a stopped gas step may have ended.
    return StepEffects::streamRequest();
}

bool stageNeedsPetrol(const CalibrationState &cal) {
    return cal.CalStage == JobPetrolIdleUnloaded || (cal.CalStage == JobPetrolIdleLoaded && hasUnloadedResult(cal));
}

void refuseStageOffPetrol(AutoJobContext &ctx) {
    ctx.page.status(ctx.cal.CalStage == JobPetrolIdleLoaded ? 17 : 14, StatusLook::LightRed);
}

StepEffects stopStep(AutoJobContext &ctx) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    // BAŞLA is free again, to repeat the step.
    cal.CorrectionAtLimit = 0;
    page.startEnabled = true;
    page.stopEnabled = false;
    cal.GasRoundCount = 0;
    // By the step that runs; a stopped step is selected again for BAŞLA.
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
    // A gas step stops whatever part of it runs, its restart too: the calibration exit
    // takes over there, and nothing of the step goes on gas or is measured after it.
    const bool restarting = isStageRestartJob(job);
    if (isUnloadedGasJob(job) || isLoadedGasJob(job) || restarting) {
        const bool loaded = restarting ? cal.CalStage == JobGasIdleLoadedStart : isLoadedGasJob(job);
        ctx.JobCode = calibrationExitOver(job);
        // The way back is the exit's now, and the link judges whether the ECU heard it.
        cal.GasStepAsked = 0;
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

StepEffects stopStepUnheard(AutoJobContext &ctx, bool commandUnheard) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    // A gas step shows its cylinders from its start on; the watchdog's cancel hides them,
    // but the car keeps what the step asked of it. StageTargetJob names the gas step last
    // started, a petrol step runs its own stage.
    const bool cylindersShown = page.cylindersShown;
    const bool gasStep = cylindersShown || cal.GasStepAsked == 1;
    ctx.JobCode = gasStep ? cal.StageTargetJob : page.barShown ? cal.CalStage : JobNone;
    // Owed when the car was asked for channel mode or gas and not taken back, or a
    // command that changes either went out unheard.
    const bool owed = gasStep && (cal.GasStepAsked == 1 || commandUnheard);
    const std::array<CylinderLook, 4> cylinders = page.cylinders;
    StepEffects effects = stopStep(ctx);
    // No frame carries the calibration exit: nothing is left posted for one.
    ctx.JobCode = JobNone;
    if (owed) {
        effects.petrolNotTold = true;
        // The cylinder boxes stay as the car may run.
        if (cylindersShown) {
            page.cylinders = cylinders;
            page.cylindersShown = true;
        }
    }
    return effects;
}

StepEffects selectStage(AutoJobContext &ctx, bool loaded) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    // The pair's petrol step is selected and both its panels lose their marks.
    cal.CalStage = loaded ? JobPetrolIdleLoaded : JobPetrolIdleUnloaded;
    ctx.JobCode = 0;
    clearPair(page, loaded);
    page.status(14, StatusLook::White);
    cal.SamplingOn = cal.GasStepFlag = cal.AverageFull = cal.CorrectionMode = cal.SampleCount = 0;
    // The stream again, which a stopped gas step may have ended.
    return StepEffects::streamRequest();
}

StepEffects watchdogStageTick(AutoJobContext &ctx) {
    // A petrol step starts its samples afresh once frames return.
    if (ctx.JobCode == JobPetrolIdleUnloaded || ctx.JobCode == JobPetrolIdleLoaded) {
        ctx.cal.SampleCount = 0;
        ctx.page.barValue = 0;
    }
    // A gas step is cancelled; the stage restart brings the engine back to petrol and
    // starts it again.
    const bool unloaded = isUnloadedGasJob(ctx.JobCode), loaded = isLoadedGasJob(ctx.JobCode);
    if (unloaded || loaded) {
        ctx.JobCode = JobStageRestart;
        cancelGasStep(ctx, loaded);
        if (loaded) {
            StepEffects effects;
            effects.blankReadouts = true;
            return effects;
        }
        // The unloaded step asks for the stream on this tick, the loaded one on the next.
        return StepEffects::streamRequest(true);
    }
    // The stream asked for again.
    return StepEffects::streamRequest();
}

void awaitEcuLook(AutoJobContext &ctx) {
    if (ctx.JobCode == JobGasIdleUnloadedStart || ctx.JobCode == JobGasIdleLoadedStart)
        ctx.cal.CalStage = ctx.JobCode;
    ctx.JobCode = JobNone;
    AutoPageView &page = ctx.page;
    page.startEnabled = page.stopEnabled = page.unloadedEnabled = page.loadedEnabled = false;
}
