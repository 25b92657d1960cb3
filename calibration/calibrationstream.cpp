/*
 * Starts a calibration page's short stream and ends it. The start enters channel mode, waits out
 * the pause with reception muted, then asks for the stream. The end runs the page's exit and
 * reports an exit the ECU may not have heard.
 */
#include "calibration/calibrationstream.h"
#include "link/commands.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/wait.h"
#include "ui/context.h"
#include "ui/petrolnottold.h"

void startCalibrationStream(Context &ctx) {
    // Into channel mode through the line's owner; reception muted across the 500 ms it
    // takes.
    ctx.flags.DelayDone = 0;
    sendLineCommand(ctx, cmd::ChannelModeEnter);
    ctx.link.ReceiveMuted = 1;
    ctx.timers[Timer12Pause].setEnabled(true);
    // DelayDone was cleared above, so a value left from an earlier pause cannot end this wait at
    // once.
    platform::waitUntil("ChannelModePause", [&] { return ctx.flags.DelayDone != 0; });
    ctx.link.ReceiveMuted = 0;
    sendRequest(ctx, ModeCalibrationStream, ShortFrameLength, cmd::CalibrationStreamStart);
    ctx.jobs.KeepAliveCount = 0;
}

void leaveCalibrationStream(Context &ctx, const std::function<void()> &leave) {
    leave();
    if (!sequenceHeard(ctx))
        tellPetrolNotTold(ctx);
}
