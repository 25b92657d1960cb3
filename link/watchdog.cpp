#include "link/watchdog.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/serialport.h"

namespace {

// The status box alternates between its two texts on each silent tick. The light-blue
// phase marks the ECU's settings unread, so the next page opener reads them again; any
// silence may have let another ECU onto the line.
void blinkStatus(LinkContext &ctx) {
    ctx.link.EcuMayHaveChanged = 1;
    if (ctx.status.statusTone() == StatusTone::Searching) {
        ctx.status.showStatus(StatusTone::Failed, ctx.lang[43]);
    } else {
        ctx.status.showStatus(StatusTone::Searching, ctx.lang[42]);
        ctx.link.EcuSettingsRead = 0;
    }
}

}  // namespace

void installReceptionWatchdog(LinkContext &ctx) {
    ctx.timers[Timer21Watchdog].setTick([&ctx] {
        // Only a stream the tool asks for is watched, and nothing but the program load
        // writes while it holds the line.
        if (ctx.link.StreamStopped == 1 || lineHeld(ctx))
            return;
        switch (ctx.link.RequestMode) {
        case ModeLiveStream:
            blinkStatus(ctx);
            ctx.port.clearInput();
            ctx.link.EchoPending = 1;
            ctx.link.ExpectedLength = LongFrameLength;
            writeCommand(ctx, cmd::LiveStreamStart);
            return;
        case ModeCalibrationStream:
            blinkStatus(ctx);
            if (ctx.calibrationStreamSilent && !ctx.calibrationStreamSilent())
                return;
            ctx.port.clearInput();
            ctx.link.EchoPending = 1;
            ctx.link.ExpectedLength = ShortFrameLength;
            writeCommand(ctx, cmd::CalibrationStreamStart);
            return;
        default:
            return;
        }
    });
}
