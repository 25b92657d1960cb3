#include "calibration/calibrationframe.h"
#include "calibration/calibrationstate.h"
#include "calibration/movingaverage.h"
#include "link/livevalues.h"

bool advanceDisplayPhase(CalibrationState &cal) {
    cal.DisplayPhase = (cal.DisplayPhase + 1) % 4;
    return cal.DisplayPhase == 0;
}

CalibrationFrame calibrationFrame(CalibrationState &cal, EcuBlocks &blocks, const LiveValues &live) {
    CalibrationFrame out;
    // The offset computed with the multiplier written last frame follows it now.
    if (cal.OffsetSendPending == 1) {
        cal.OffsetSendPending = 0;
        out.startOffsetSender = true;
    }
    // On petrol with no gas step holding the gas state the average starts again; while
    // sampling, the frame's sample is measured against the load model.
    out.petrolLook = live.FuelStateBits[5] == 1 && cal.GasStepFlag == 0;
    if (out.petrolLook) {
        emptyAverage(cal);
        cal.CorrectionTick = 0;
    } else if (cal.SamplingOn == 1) {
        addAverageSample(cal, live.MapValue, live.PetrolTime, live.EngineRpm);
        cal.ExpectedPetrolTime = expectedPetrolTime(cal, blocks, live.EngineRpm);
        cal.PetrolTimeError = cal.ExpectedPetrolTime - cal.AvgPetrolTime;
        const Deviation d = deviation(cal.ExpectedPetrolTime, cal.PetrolTimeError, cal.ErrorBand);
        cal.Band = d.band;
        out.deviation = d;
    }
    // The on-line correction counts the frame and steps when it is due.
    out.correction = correctionFrame(cal, blocks);
    return out;
}
