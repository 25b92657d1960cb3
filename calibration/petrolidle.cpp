#include "calibration/petrolidle.h"
#include "calibration/autopageview.h"
#include "calibration/calibrationstate.h"
#include "calibration/computations.h"
#include "link/livevalues.h"
#include "settings/ecublocks.h"

namespace {

constexpr int Samples = 100;

// What tells the two petrol idle steps apart.
struct PetrolTwin {
    bool loaded;
    AutoStep panel, gasPanel;
    int gasStart, gasSample;
    int fitFailedText;  // the status text when the fit gives no line
};
constexpr PetrolTwin Unloaded{false, AutoStep::PetrolUnloaded, AutoStep::GasUnloaded,
                              JobGasIdleUnloadedStart, JobGasIdleUnloadedSample, 14};
// Two points too close together give no line: the loads did not raise the petrol time.
constexpr PetrolTwin Loaded{true, AutoStep::PetrolLoaded, AutoStep::GasLoaded,
                            JobGasIdleLoadedStart, JobGasIdleLoadedSample, 31};

// The mean of entries 0..99, added in order in single precision.
float mean(const SampleBuffer &samples) {
    float sum = 0;
    for (int i = 0; i < Samples; ++i)
        sum += samples[i];
    return sum / Samples;
}

// The first condition that fails names its text; 0 when the frame is good.
int failedCondition(const CalibrationState &cal, const LiveValues &live, bool loaded) {
    if (live.CoolantTemp < 55.0f)
        return 28;
    if (live.EngineRpm > 1200.0f)
        return 29;
    if (loaded && live.MapValue < float(double(cal.UnloadedMap) * 1.1))
        return 31;
    return 0;
}

StepEffects petrolIdle(AutoJobContext &ctx, const LiveValues &live, const PetrolTwin &twin) {
    CalibrationState &cal = ctx.cal;
    AutoPageView &page = ctx.page;
    // A cold engine, too high a speed or, with load, too little load: the samples start
    // again, the bar with them, and the step waits.
    if (const int text = failedCondition(cal, live, twin.loaded)) {
        page.panel(twin.panel) = PanelLook::Failing;
        page.status(text, StatusLook::LightRed);
        cal.SampleCount = 0;
        page.barValue = 0;
        if (!twin.loaded)
            cal.UnloadedMap = cal.UnloadedTonP = cal.UnloadedRpm = 0;
        return StepEffects::ending(FrameEnd::EndKeepAlive);
    }
    // A good frame gives one sample of MAP, petrol time and engine speed.
    page.panel(twin.panel) = PanelLook::Running;
    page.status(30, StatusLook::White);
    cal.CorrectionAtLimit = 0;
    const int i = cal.SampleCount >= 0 && cal.SampleCount < Samples ? cal.SampleCount : 0;
    cal.MapSamples[i] = live.MapValue;
    cal.InjSamples[i] = live.PetrolTime;
    cal.RpmSamples[i] = live.EngineRpm;
    cal.SampleCount = i + 1;
    page.barValue = cal.SampleCount;
    // The step ends with its last sample.
    if (cal.SampleCount != Samples)
        return {};

    // The step's means, for the line fit.
    ctx.JobCode = 0;
    cal.SampleCount = 0;
    const float map = mean(cal.MapSamples), tonP = mean(cal.InjSamples), rpm = mean(cal.RpmSamples);
    if (twin.loaded) {
        cal.LoadedMap = map;
        cal.LoadedTonP = tonP;
        cal.LoadedRpm = rpm;
    } else {
        cal.UnloadedMap = map;
        cal.UnloadedTonP = tonP;
        cal.UnloadedRpm = rpm;
    }
    // The load model takes this petrol time; the means show on the Parameters panel.
    cal.IdleStepTonP = tonP;
    auto &boxes = twin.loaded ? page.loadedMeans : page.unloadedMeans;
    boxes = {roundedText(tonP, 2), roundedText(map, 0), roundedText(rpm, 0)};
    page.barShown = false;
    // The line fit decides whether the step is done.
    const bool fitted = twin.loaded ? denen(cal, ctx.blocks) : denen3(cal, ctx.blocks);
    if (!fitted) {
        page.panel(twin.panel) = PanelLook::Failing;
        page.status(twin.fitFailedText, StatusLook::LightRed);
        page.startEnabled = true;
        page.stopEnabled = false;
        return StepEffects::ending(FrameEnd::End);
    }
    page.panel(twin.panel) = PanelLook::Done;
    page.done[int(twin.panel)] = true;
    if (twin.loaded)
        cal.SamplingOn = 1;
    // The pair's gas step starts by itself; its correction read-out measures from the
    // pair in force now.
    ctx.JobCode = twin.gasStart;
    cal.StageTargetJob = twin.gasSample;
    cal.GasRoundCount = 0;
    cal.StepFrameCount = 0;
    cal.GasStepRounds = 0;
    if (twin.loaded)
        cal.LastValidMultiplier = ctx.blocks.GasMultiplier;
    else
        cal.LastValidOffset = ctx.blocks.GasOffset;
    // The gas panel runs and the cylinder boxes show; the frame ends here.
    page.cylindersShown = true;
    page.panel(twin.gasPanel) = PanelLook::Running;
    StepEffects effects = StepEffects::ending(FrameEnd::End);
    effects.parametersChanged = true;
    return effects;
}

}  // namespace

StepEffects petrolIdleUnloaded(AutoJobContext &ctx, const LiveValues &live) {
    return petrolIdle(ctx, live, Unloaded);
}

StepEffects petrolIdleLoaded(AutoJobContext &ctx, const LiveValues &live) {
    return petrolIdle(ctx, live, Loaded);
}

bool hasUnloadedResult(const CalibrationState &cal) { return cal.UnloadedMap > 0; }
