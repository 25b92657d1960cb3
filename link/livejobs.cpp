#include "link/livejobs.h"
#include "calibration/form2.h"
#include "link/context.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/liveframe.h"
#include "link/livevalues.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/wait.h"
#include "shell/texts.h"
#include <QLabel>

FrameFlow jobPetrolSwitchEnd(Context &ctx, const LiveFrame &frame) {
    ctx.jobs.PetrolRequestSent = 0;
    ctx.jobs.JobCode = JobNone;
    ctx.link.ExtendedDataBlock = frame.RawBlockSizeCode() == 29 ? 1 : 0;
    sendJobCommand(ctx, cmd::LiveStreamStop);
    ctx.timers[Timer21Watchdog].setEnabled(false);
    ctx.timers[Timer18PetrolSwitchPause].setEnabled(true);
    ctx.form2.hideAndEnableMain();
    platform::doEvents();
    return FrameFlow::Continue;
}

FrameFlow jobPetrolSwitch(Context &ctx, const LiveFrame &) {
    ctx.flags.PetrolSwitchDone = 1;
    if (ctx.live.EcuStateBits[2] == 0) {
        ctx.jobs.JobCode = JobPetrolForce;
        return FrameFlow::Continue;
    }
    ctx.form2.Label1->setText(ctx.texts.LangText[24]);
    ctx.form2.showOverMain();
    if (ctx.jobs.PetrolRequestSent == 0) {
        ctx.jobs.PetrolRequestSent = 1;
        sendJobCommand(ctx, cmd::PetrolSwitchRequest);
    }
    platform::doEvents();
    return FrameFlow::Continue;
}

FrameFlow jobPetrolForce(Context &ctx, const LiveFrame &) {
    if (ctx.live.EcuStateBits[7] == 0) {
        ctx.jobs.JobCode = JobPetrolSwitchEnd;
        return FrameFlow::Continue;
    }
    sendJobCommand(ctx, cmd::FuelSwitchToPetrol);
    ctx.jobs.JobCode = JobPetrolSwitchEnd;
    return FrameFlow::End;
}

FrameFlow jobLiveStop(Context &ctx, const LiveFrame &) {
    ctx.jobs.JobCode = JobNone;
    ctx.jobs.KeepAliveCount = 0;
    writeCommand(ctx, cmd::LiveStreamStop);
    ctx.link.RequestMode = ModeIdle;
    ctx.timers[Timer21Watchdog].setEnabled(false);
    platform::doEvents();
    return FrameFlow::Continue;
}
