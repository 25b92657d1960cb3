#include "calibration/otherecuclose.h"
#include "calibration/calibrationstate.h"
#include "calibration/frame11.h"
#include "link/linkstate.h"
#include "link/quietline.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/wait.h"
#include "settings/ecuread.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include <memory>

namespace {

// The block reads need the line: the stream the page runs stops, no longer watched,
// and its frame still under way comes as input nobody asked for, which the wait for a
// quiet line lets through. false when no stream of the page's ran.
bool stopStreamForTheLook(Context &ctx) {
    if (ctx.link.RequestMode != ModeCalibrationStream || ctx.link.StreamStopped == 1)
        return false;
    ctx.timers[Timer21Watchdog].setEnabled(false);
    if (!sendLineCommand(ctx, cmd::CalibrationStreamStop))
        return false;
    ctx.link.RequestMode = ModeIdle;
    quietHolds(ctx);
    return true;
}

// The page closes as its ÇIKIŞ closes it; the exit runs on the stream's frames, asked
// for again when the look stopped it.
void closeAfterTheLook(Context &ctx, Frame11 &panel, bool streamStopped) {
    if (streamStopped)
        sendRequest(ctx, ModeCalibrationStream, ShortFrameLength, cmd::CalibrationStreamStart);
    closeForOtherEcu(ctx, panel);
}

}  // namespace

void installOtherEcuClose(Context &ctx, Frame11 &panel) {
    // One close for every write the frame or the click refused (a multiplier and the
    // offset after it).
    auto closeDue = std::make_shared<bool>(false);
    ctx.gasWriteRefused = [&ctx, &panel, closeDue] {
        if (*closeDue)
            return;
        *closeDue = true;
        // The exit waits for its frames: never inside the frame or the tick that refused.
        // Writes refused while it closes (a slider's arrow held) close nothing more.
        platform::later(&panel, [&ctx, &panel, closeDue] {
            // Left meanwhile: its exit runs already.
            if (panel.isVisible() && runningSequence(ctx) != LineSequence::CalExit)
                closeForOtherEcu(ctx, panel);
            *closeDue = false;
        });
    };
}

void closeForOtherEcu(Context &ctx, Frame11 &panel) {
    panel.leave();
    platform::messageBox(ui::text(ui::Msg::CalibrationClosedForOtherEcu, ctx.texts.LangIndex), platform::Buttons::Ok,
                         {}, platform::Icon::Exclamation);
}

bool sameEcuAnswers(Context &ctx, Frame11 &panel, NoAnswer noAnswer) {
    if (ctx.link.EcuMayHaveChanged == 0)
        return true;
    const bool streamStopped = stopStreamForTheLook(ctx);
    // A stream nobody asks for that still comes is stopped first; a line that never goes
    // quiet was told.
    EcuCheck check = EcuCheck::Failed;
    if (awaitQuietLine(ctx)) {
        check = learnWhetherSameEcu(ctx, Look::Quickly);
        // The read's notice says the ECU could not be read; the status box says that no
        // answer came, unless a lost link's text, which says what to press, stands there.
        if (check == EcuCheck::Failed)
            tellEcuNotReached(ctx);
    }
    switch (check) {
    case EcuCheck::Same:
        return true;
    case EcuCheck::Failed:
        if (noAnswer == NoAnswer::Close)
            closeAfterTheLook(ctx, panel, streamStopped);
        return false;
    case EcuCheck::ThisEcuRead:
        // The fitter dropped his edits for this ECU's settings: none of the page's is
        // left to save.
        ctx.cal.CalibrationChanged = 0;
        [[fallthrough]];
    case EcuCheck::EditsKept:
        closeAfterTheLook(ctx, panel, streamStopped);
        return false;
    }
    return false;
}
