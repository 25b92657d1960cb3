#pragma once
#include "link/commands.h"
#include "link/jobcodes.h"
#include <array>
#include <optional>

struct AutoPageView;
struct CalibrationState;
struct EcuBlocks;
struct LiveValues;

// How a step job leaves the frame.
enum class FrameEnd {
    Continue,      // the remaining job tests and the frame's common tail follow
    End,           // the frame ends here, without the keep-alive
    EndKeepAlive,  // the keep-alive timer Timer10 is enabled, then the frame ends
};

// What a step job or a click of the page leaves for its caller to carry out.
struct StepEffects {
    std::optional<Command> settledSend;  // sent with the settle pattern; the frame ends after it
    bool multiplierWrite = false;        // a deferred send of the multiplier bytes (Timer17)
    bool offsetWrite = false;            // a deferred send of the offset bytes (Timer16)
    bool requestStream = false;          // CalibrationStreamStart (AA 4D 02)
    bool blankReadouts = false;          // Text21(2), (4) and (8) become " "
    bool parametersChanged = false;      // the load model or the gas pair changed: Parameters boxes
    bool petrolNotTold = false;          // a stop the ECU cannot hear: it may still run on gas
    bool judgeReturn = false;            // the step took every cylinder back: its frames tell
    FrameEnd end = FrameEnd::Continue;

    // The frame ends as given, nothing else.
    static StepEffects ending(FrameEnd how) {
        StepEffects effects;
        effects.end = how;
        return effects;
    }
    // One command sent settled; the frame ends with it.
    static StepEffects sending(const Command &command) {
        StepEffects effects = ending(FrameEnd::End);
        effects.settledSend = command;
        return effects;
    }
    // The stream requested again; the read-outs blanked too when asked.
    static StepEffects streamRequest(bool blank = false) {
        StepEffects effects;
        effects.requestStream = true;
        effects.blankReadouts = blank;
        return effects;
    }
};

// The owners a step job works on.
struct AutoJobContext {
    CalibrationState &cal;
    EcuBlocks &blocks;
    int &JobCode;
    AutoPageView &page;
};

// A job of the automatic calibration with its handler, run once per accepted short
// frame while JobCode holds its code. The petrol idle jobs run only on frames that
// report the engine on petrol; on other frames their test fails and the next follows.
struct AutoJob {
    int code;
    bool onlyOnPetrol;
    StepEffects (*run)(AutoJobContext &ctx, const LiveValues &live);
};

// The eight jobs in the order the calibration frame tests them: a code one of them
// posts for a later test runs in the same frame.
const std::array<AutoJob, 8> &autoCalibrationJobs();
