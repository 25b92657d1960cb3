#include "link/quietline.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/screen.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/wait.h"

bool awaitQuietLine(LinkContext &ctx) {
    const auto quiet = [&] { return ctx.link.UnsolicitedBusy != 1; };
    if (quiet())
        return true;
    // A quiet that came during the wait holds for the quiet timer's length once more: a
    // machine that ran late may fire the timer before it reads the input that came
    // meanwhile, and a stream that runs on would pass for one that stopped.
    const int holdMs = ctx.timers[Timer24UnsolicitedQuiet].interval();
    const auto holds = [&] { return !platform::waitUntilWithin("UnsolicitedQuietHolds", holdMs, [&] { return !quiet(); }); };
    // Each round either finds the line quiet or has waited its whole StoppingStreamMs.
    for (int waited = StoppingStreamMs;; waited += StoppingStreamMs) {
        if (platform::waitUntilWithin("UnsolicitedQuiet", StoppingStreamMs, quiet) && holds())
            return true;
        if (waited >= QuietLineGiveUpMs)
            break;
        stopUnaskedStream(ctx);
    }
    tellEcuNotReached(ctx);
    return false;
}

void tellEcuNotReached(LinkContext &ctx) {
    if (!linkLost(ctx))
        ctx.status.showStatus(StatusTone::Failed, ctx.lang[43]);
    ctx.progress.showNotice(ctx.lang[46], ctx.lang[47], ctx.lang[48]);
}
