#include "calibration/calibrationstream.h"
#include "calibration/calibrationstate.h"
#include "calibration/sequencejobs.h"
#include "link/commands.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/wait.h"
#include "ui/context.h"

void startCalibrationStream(Context &ctx) {
    ctx.link.ReceiveMuted = 1;
    ctx.flags.DelayDone = 0;
    writeCommand(ctx, cmd::ChannelModeEnter);
    ctx.timers[Timer12Pause].setEnabled(true);
    platform::waitUntil("ChannelModePause", [&] { return ctx.flags.DelayDone != 0; });
    ctx.link.ReceiveMuted = 0;
    sendRequest(ctx, ModeCalibrationStream, ShortFrameLength, cmd::CalibrationStreamStart);
    ctx.jobs.KeepAliveCount = 0;
}

namespace {

void awaitCalibrationStreamStop(Context &ctx) {
    if (platform::waitUntilWithin("EnrichStopWait", 3000, [&] { return ctx.cal.EnrichStopWait == 0; }))
        return;
    ctx.cal.EnrichStopWait = 0;
    // A frame that still comes is not the chain's any more.
    ctx.link.RequestMode = ModeIdle;
    ctx.timers[Timer21Watchdog].setEnabled(false);
    for (const Command &command : CalibrationExitCommands)
        sendSettled(ctx, command);
    writeCommand(ctx, cmd::CalibrationStreamStop);
}

}  // namespace

void leaveCalibrationStream(Context &ctx, const std::function<void()> &leave) {
    // The link knows whether the stream runs: a posted job says nothing once no frame
    // comes to run it (a map arrow pressed after the stream stopped posts the chain again).
    const bool streaming = ctx.link.RequestMode == ModeCalibrationStream && ctx.link.StreamStopped == 0;
    // Set before the chain is posted: the chain's last job clears it.
    ctx.cal.EnrichStopWait = streaming ? 1 : 0;
    leave();
    if (streaming)
        awaitCalibrationStreamStop(ctx);
}
