#include "link/linktimers.h"
#include "calibration/calibrationstate.h"
#include "calibration/form2.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/numbers.h"
#include "platform/serialport.h"
#include <QProgressBar>

namespace {

// The byte fields hold whole numbers; a stored fraction is rounded, halves to even.
int wholeByte(double value) { return int(platform::toWhole(value)) & 0xFF; }

// A one-shot timer whose tick disables it and sets a flag. Like every tick it returns
// to the event loop (or to the wait that watches the flag) instead of letting pending
// events run inside itself: a job reached from those events could wait on this very
// timer, whose next tick could then never come.
struct OneShot {
    int timer;
    int WaitFlags::*flag;
    int value;
};

constexpr OneShot OneShots[] = {
    {1, &WaitFlags::DelayDone, 2},
    {3, &WaitFlags::WriteStep, 1},
    {9, &WaitFlags::ReplyTimedOut, 1},
    {12, &WaitFlags::DelayDone, 4},
    {18, &WaitFlags::DelayDone, 1},
    {26, &WaitFlags::DelayDone, 11},
};

}  // namespace

void installLinkTimerTicks(Context &ctx) {
    TimerBank &t = ctx.timers;

    for (const OneShot &shot : OneShots) {
        t[shot.timer].setTick([&ctx, shot] {
            ctx.timers[shot.timer].setEnabled(false);
            ctx.flags.*shot.flag = shot.value;
        });
    }

    t[4].setTick([&ctx] {
        ctx.link.ReceiveMuted = 0;
        ctx.timers[4].setEnabled(false);
        ctx.flags.WriteStep = 2;
    });

    t[10].setTick([&ctx] {
        ctx.timers[10].setEnabled(false);
        ctx.jobs.KeepAliveCount += 1;
        if (ctx.jobs.KeepAliveCount == 6) {
            ctx.jobs.KeepAliveCount = 0;
            sendMuted(ctx, cmd::KeepAliveCommand);
        }
    });

    t[11].setTick([&ctx] {
        ctx.timers[11].setEnabled(false);
        ctx.link.ReceiveMuted = 0;
        emptyInputBetweenFrames(ctx);
    });

    t[16].setTick([&ctx] {
        ctx.timers[16].setEnabled(false);
        sendMuted(ctx, cmd::GasOffsetWrite(wholeByte(ctx.cal.GasOffsetLow),
                                           wholeByte(ctx.cal.GasOffsetHigh)));
    });

    t[17].setTick([&ctx] {
        ctx.timers[17].setEnabled(false);
        sendMuted(ctx, cmd::GasMultiplierWrite(wholeByte(ctx.cal.GasMultiplierLow),
                                               wholeByte(ctx.cal.GasMultiplierHigh)));
    });

    t[20].setTick([&ctx] {
        QProgressBar *bar = ctx.form2.ProgressBar1;
        bar->setValue(bar->value() + 1);
        if (bar->value() == 40)
            bar->setValue(39);
    });

    t[22].setTick([&ctx] {
        ctx.flags.PacingBusy = 0;
        QProgressBar *bar = ctx.form2.ProgressBar1;
        bar->setValue(bar->value() + 1);
        ctx.timers[22].setEnabled(false);
    });

    t[24].setTick([&ctx] {
        ctx.timers[24].setEnabled(false);
        ctx.link.UnsolicitedBusy = 0;
    });
}

void armKeepAlive(Context &ctx) { ctx.timers[10].setEnabled(true); }
