#include "calibration/otherecuclose.h"
#include "calibration/frame11.h"
#include "link/sequences.h"
#include "platform/dialogs.h"
#include "platform/wait.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include <memory>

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
