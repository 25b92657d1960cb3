/*
 * Waits for unasked stream input to stop before the tool writes, stopping the stream again each
 * round and telling the fitter when the line never goes quiet.
 */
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
    // Each round either finds the line quiet or has waited its whole StoppingStreamMs.
    for (int waited = StoppingStreamMs;; waited += StoppingStreamMs) {
        // Quiet must also hold for the quiet timer's length, so a late tick cannot pass a running
        // stream as stopped.
        if (platform::waitUntilWithin("UnsolicitedQuiet", StoppingStreamMs, quiet) && quietHolds(ctx))
            return true;
        if (waited >= QuietLineGiveUpMs)
            break;
        stopUnaskedStream(ctx);
    }
    tellEcuNotReached(ctx);
    return false;
}

bool quietHolds(LinkContext &ctx) {
    const int holdMs = ctx.timers[Timer24UnsolicitedQuiet].interval();
    // True only when the whole wait passes without UnsolicitedBusy returning to 1.
    return !platform::waitUntilWithin("UnsolicitedQuietHolds", holdMs, [&] { return ctx.link.UnsolicitedBusy == 1; });
}

void tellEcuNotReached(LinkContext &ctx) {
    if (!linkLost(ctx))
        ctx.status.showStatus(StatusTone::Failed, ctx.lang[43]);
    ctx.progress.showNotice(ctx.lang[46], ctx.lang[47], ctx.lang[48]);
}
