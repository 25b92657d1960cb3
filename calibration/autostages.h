#pragma once
#include "calibration/autojobs.h"

// The automatic calibration page's own actions on its state, without the widgets. Each
// returns what its caller sends (the stream request) and repaints (the read-outs); the
// page paints its controls from the view.

// The opening (otomayar) once the ECU's blocks were read: the option flags unpacked
// from the block just read, semi group mode (Check10) for semi firmware, the step state
// and the page's marks cleared, stage 1 selected. The lambda warning is due when the sensor's
// flag in the block just read is 0: tested after the read, not on flags of an earlier
// one.
struct AutoOpening {
    bool lambdaWarning = false;
    StepEffects effects;  // the stream request, the blank read-outs
};
AutoOpening openAutoCalibration(AutoJobContext &ctx);

// BAŞLA (Command60): clears CorrectionAtLimit, then baslatt.
StepEffects startPressed(AutoJobContext &ctx);

// baslatt, also run by job 113: locks the page's buttons and posts the first job of the
// stage in CalStage (1, 2, 144, 145), then requests the stream. A petrol stage clears
// both panels of its pair, as Command43 / Command44 do. A stage it does not know only
// locks the buttons.
//
// The loaded petrol stage (2) needs the unloaded result of this page visit, or its line
// fit would pass through zero: without it the stage is refused, the status line asks
// for the unloaded step in light red, and stage 1 is selected for BAŞLA.
StepEffects startStage(AutoJobContext &ctx);

// A petrol stage measures the car on petrol: BAŞLA starts it only from a car shown on
// petrol (calibration/petrolshown.h). true for the stage in CalStage when it is one that
// startStage runs (not a loaded stage it refuses for want of the unloaded result).
bool stageNeedsPetrol(const CalibrationState &cal);
// The petrol stage was not started, the car not shown on petrol: it stays selected, BAŞLA
// free, and its prompt stands in light red.
void refuseStageOffPetrol(AutoJobContext &ctx);

// DURDUR (Command61), by the job it finds: a petrol step is dropped and selected again
// (the stream keeps running); a gas step goes to the calibration exit (job 111: back to
// petrol, leave channel mode, stop the stream) with its stage selected for BAŞLA, also
// while the watchdog's restart of it runs (the exit takes over where the restart
// stands); with no step running the four panels are cleared.
StepEffects stopStep(AutoJobContext &ctx);

// DURDUR with the link lost: nothing it hands on reaches the ECU, and the lost link
// ended the step's jobs, so the step is known by what the page runs (a gas step from its
// start on, also once the watchdog's cancel has hidden it, a petrol step's sample bar)
// and stopped as DURDUR stops it, with no job left posted. A petrol step sends nothing
// either way. A gas step's way back to petrol is owed when the car was asked for channel
// mode or gas (CalibrationState::GasStepAsked) or a command that changes either went out
// unheard (commandUnheard): petrolNotTold asks the page to say so and to owe the return,
// and the cylinder boxes shown stay as the car may run.
StepEffects stopStepUnheard(AutoJobContext &ctx, bool commandUnheard);

// Command43 (unloaded) and Command44 (loaded): select the pair again, clear its panels
// and request the stream.
StepEffects selectStage(AutoJobContext &ctx, bool loaded);

// The reception watchdog's tick on the automatic calibration page (RequestMode 5),
// after its blink: a petrol step counts its samples anew; a gas step is cancelled and
// handed to the stage restart (job 112), which brings the engine back to petrol and
// starts the step again. The stream is requested again, except on the tick that cancels
// a loaded gas step (the next tick requests it).
StepEffects watchdogStageTick(AutoJobContext &ctx);

// A gas step about to begin after a silence waits for the look at the ECU that answers,
// which runs after the frame: the step (its start job posted, or the stage job 113
// begins again) becomes the stage to begin, no job runs meanwhile, and no button is
// free, for the look is the step's start.
void awaitEcuLook(AutoJobContext &ctx);
