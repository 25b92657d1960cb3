#include "link/linktimers.h"
#include "link/deferredwrites.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/receive.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/numbers.h"
#include "platform/serialport.h"

namespace {

// The byte fields hold whole numbers; a stored fraction is rounded, halves to even.
int wholeByte(double value) { return int(platform::toWhole(value)) & 0xFF; }

// A one-shot timer whose tick disables it and sets a flag. Like every tick it returns
// to the event loop (or to the wait that watches the flag) instead of letting pending
// events run inside itself: a job reached from those events could wait on this very
// timer, whose next tick could then never come.
struct OneShot {
    TimerId timer;
    int WaitFlags::*flag;
    int value;
};

constexpr OneShot OneShots[] = {
    {Timer1Pause, &WaitFlags::DelayDone, 2},
    {Timer9ReplyTimeout, &WaitFlags::ReplyTimedOut, 1},
    {Timer12Pause, &WaitFlags::DelayDone, 4},
    {Timer18PetrolSwitchPause, &WaitFlags::DelayDone, 1},
    {Timer26ShortPause, &WaitFlags::DelayDone, 11},
};

// A deferred write's tick: one send, and the timer again while more are due. Another
// ECU that may answer since the write was scheduled gets none of them.
void sendDeferred(LinkContext &ctx, TimerId timer, int &due, const Command &command) {
    ctx.timers[timer].setEnabled(false);
    if (!gasWriteMayGo(ctx)) {
        due = 0;
        return;
    }
    sendMuted(ctx, command);
    if (due > 0)
        --due;
    if (due > 0)
        ctx.timers[timer].setEnabled(true);
}

void scheduleDeferred(LinkContext &ctx, TimerId timer, int &due) {
    if (!gasWriteMayGo(ctx))
        return;
    ctx.jobs.KeepAliveCount = 0;
    ++due;
    ctx.timers[timer].setEnabled(true);
}

}  // namespace

bool gasWriteMayGo(LinkContext &ctx) {
    if (ctx.link.EcuMayHaveChanged == 0)
        return true;
    if (ctx.gasWriteRefused)
        ctx.gasWriteRefused();
    return false;
}

void scheduleGasOffsetWrite(LinkContext &ctx) {
    scheduleDeferred(ctx, Timer16GasOffsetWrite, ctx.deferred.GasOffsetSendsDue);
}

void scheduleGasMultiplierWrite(LinkContext &ctx) {
    scheduleDeferred(ctx, Timer17GasMultiplierWrite, ctx.deferred.GasMultiplierSendsDue);
}

void installLinkTimerTicks(LinkContext &ctx) {
    TimerBank &t = ctx.timers;

    for (const OneShot &shot : OneShots) {
        t[shot.timer].setTick([&ctx, shot] {
            ctx.timers[shot.timer].setEnabled(false);
            ctx.flags.*shot.flag = shot.value;
        });
    }

    // The ECU write's pacing, and the end of the pause after a bad frame.
    t[Timer3WriteStep].setTick([&ctx] {
        ctx.timers[Timer3WriteStep].setEnabled(false);
        ctx.flags.WriteStep = 1;
        endBadFramePause(ctx);
    });

    t[Timer4WriteUnmute].setTick([&ctx] {
        ctx.link.ReceiveMuted = 0;
        ctx.timers[Timer4WriteUnmute].setEnabled(false);
        ctx.flags.WriteStep = 2;
    });

    t[Timer10KeepAlive].setTick([&ctx] {
        ctx.timers[Timer10KeepAlive].setEnabled(false);
        ctx.jobs.KeepAliveCount += 1;
        if (ctx.jobs.KeepAliveCount == 6) {
            ctx.jobs.KeepAliveCount = 0;
            if (!lineHeld(ctx))
                sendMuted(ctx, cmd::KeepAliveCommand);
        }
    });

    t[Timer11Settle].setTick([&ctx] {
        ctx.timers[Timer11Settle].setEnabled(false);
        ctx.link.ReceiveMuted = 0;
        emptyInputBetweenFrames(ctx);
    });

    t[Timer16GasOffsetWrite].setTick([&ctx] {
        sendDeferred(ctx, Timer16GasOffsetWrite, ctx.deferred.GasOffsetSendsDue,
                     cmd::GasOffsetWrite(wholeByte(ctx.deferred.GasOffsetLow),
                                         wholeByte(ctx.deferred.GasOffsetHigh)));
    });

    t[Timer17GasMultiplierWrite].setTick([&ctx] {
        sendDeferred(ctx, Timer17GasMultiplierWrite, ctx.deferred.GasMultiplierSendsDue,
                     cmd::GasMultiplierWrite(wholeByte(ctx.deferred.GasMultiplierLow),
                                             wholeByte(ctx.deferred.GasMultiplierHigh)));
    });

    t[Timer20ProgressAnimation].setTick([&ctx] {
        ProgressWindow &window = ctx.progress;
        window.setBarValue(window.barValue() + 1);
        if (window.barValue() == 40)
            window.setBarValue(39);
    });

    t[Timer22ImagePacing].setTick([&ctx] {
        ctx.flags.PacingBusy = 0;
        ctx.progress.setBarValue(ctx.progress.barValue() + 1);
        ctx.timers[Timer22ImagePacing].setEnabled(false);
    });

    t[Timer24UnsolicitedQuiet].setTick([&ctx] {
        ctx.timers[Timer24UnsolicitedQuiet].setEnabled(false);
        ctx.link.UnsolicitedBusy = 0;
    });
}

// A frame after its stream's stop counts for no keep-alive: no stream is asked for.
void armKeepAlive(LinkContext &ctx) {
    if (ctx.link.StreamStopped == 0)
        ctx.timers[Timer10KeepAlive].setEnabled(true);
}
