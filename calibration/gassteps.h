#pragma once
#include "calibration/autojobs.h"

// The gas idle steps of the automatic calibration, unloaded (144, 103, 104) and loaded
// (145, 105, 106). Each runs one frame at a time:
//
// Start job (144 / 145), by its frame n: 1-3 channel mode (21 21 05); 5-7 the gas
// multiplier in force to the ECU, 9-11 the offset; 13 the gas pressure guard; 14 the
// first group to gas (21 21 02), which 16 repeats until it went out three times (frames
// 14, 17 and 20); 30 the moving average and the on-line correction start (the offset
// unloaded, the multiplier loaded) and the sampling job follows.
//
// Sampling job (103 / 105): 20 consecutive frames in the error band, with the coolant
// at 55 °C or more and the speed at 1500 rpm or less, make a measurement; the round job
// follows in the same frame.
//
// Round job (104 / 106), by round r and its counter c: after the first measurement the
// second group to gas (21 21 03) three times; after the second, version codes below 2
// restore the channels (21 21 0A) and switch the fuel to gas (16 16 01), three times
// each, and wait 20 frames; from 2 on all cylinders to gas (21 21 01) three times and 20
// frames of waiting; after the third, all back to petrol three times (16 16 0F below 2,
// 21 21 0A from 2) and the step ends on the fourth frame. The unloaded step then takes
// its third measurement as the reference point of the gas calibration and sends it;
// the loaded step keeps what the correction left. The frames made after the return then
// tell whether the ECU heard it (calibration/petrolshown.h), once the frame is handled.
//
// When the gas pressure is too low the step ends where it stands and the cylinders go
// back to petrol with the calibration exit (job 111): channel mode was already entered.
// The page then shows the step given up (clearGasStep) with the message in light red;
// DURDUR frees BAŞLA, which starts the stage still selected.
StepEffects gasIdleUnloadedStart(AutoJobContext &ctx, const LiveValues &live);   // 144
StepEffects gasIdleLoadedStart(AutoJobContext &ctx, const LiveValues &live);     // 145
StepEffects gasIdleUnloadedSample(AutoJobContext &ctx, const LiveValues &live);  // 103
StepEffects gasIdleLoadedSample(AutoJobContext &ctx, const LiveValues &live);    // 105
StepEffects gasIdleUnloadedRound(AutoJobContext &ctx, const LiveValues &live);   // 104
StepEffects gasIdleLoadedRound(AutoJobContext &ctx, const LiveValues &live);     // 106

// A gas step given up (too little gas pressure, DURDUR, the watchdog): its panel and
// mark back to idle, its counters and flags cleared, its cylinders light red and hidden.
void clearGasStep(AutoJobContext &ctx, bool loaded);

// The reference offset of a measurement: the offset that, with the mean multiplier,
// gives the measured gas at the expected petrol time, that is the mean petrol time
// plus the mean error. Subtractive firmware adds the error to the offset, additive
// (semi) firmware subtracts it: its gas time grows with the offset.
float referenceOffset(float meanOffset, float meanError, bool additive);
