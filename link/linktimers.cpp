#include "link/linktimers.h"
#include "calibration/calibrationstate.h"
#include "calibration/form2.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/numbers.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include <QProgressBar>

namespace {

// The byte fields hold whole numbers; a stored fraction is rounded, halves to even.
int wholeByte(double value) { return int(platform::toWhole(value)) & 0xFF; }

// A one-shot timer whose tick disables it, sets a flag and, where the tick does so,
// lets pending events run.
struct OneShot {
    int timer;
    int WaitFlags::*flag;
    int value;
    bool runsEvents;
};

constexpr OneShot OneShots[] = {
    {1, &WaitFlags::DelayDone, 2, true},
    {3, &WaitFlags::WriteStep, 1, true},
    {9, &WaitFlags::ReplyTimedOut, 1, false},
    {12, &WaitFlags::DelayDone, 4, true},
    {18, &WaitFlags::DelayDone, 1, true},
    {26, &WaitFlags::DelayDone, 11, false},
};

}  // namespace

void installLinkTimerTicks(Context &ctx) {
    TimerBank &t = ctx.timers;

    for (const OneShot &shot : OneShots) {
        t[shot.timer].setTick([&ctx, shot] {
            ctx.timers[shot.timer].setEnabled(false);
            ctx.flags.*shot.flag = shot.value;
            if (shot.runsEvents)
                platform::doEvents();
        });
    }

    t[4].setTick([&ctx] {
        ctx.link.ReceiveMuted = 0;
        ctx.timers[4].setEnabled(false);
        ctx.flags.WriteStep = 2;
        platform::doEvents();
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
        platform::doEvents();
    });

    t[16].setTick([&ctx] {
        ctx.timers[16].setEnabled(false);
        sendMuted(ctx, {wholeByte(ctx.cal.GasOffsetLow), 0x63, wholeByte(ctx.cal.GasOffsetHigh)});
        platform::doEvents();
    });

    t[17].setTick([&ctx] {
        ctx.timers[17].setEnabled(false);
        sendMuted(ctx, {wholeByte(ctx.cal.GasMultiplierLow), 0x2C,
                        wholeByte(ctx.cal.GasMultiplierHigh)});
        platform::doEvents();
    });

    t[20].setTick([&ctx] {
        QProgressBar *bar = ctx.form2.ProgressBar1;
        bar->setValue(bar->value() + 1);
        if (bar->value() == 40)
            bar->setValue(39);
        platform::doEvents();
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
