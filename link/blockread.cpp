#include "link/blockread.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/wait.h"

namespace {

// Sends the request and waits while the pass counter stays at `pass`; false when
// Timer9 ran out first. The wait is bounded by the time-out itself, whatever a handler
// that ran meanwhile did with Timer9.
bool requestCopy(LinkContext &ctx, int mode, int expectedLength, const Command &request,
                 const int &passCounter, int pass) {
    sendRequest(ctx, mode, expectedLength, request);
    ctx.flags.ReplyTimedOut = 0;
    platform::Timer &timeout = ctx.timers[Timer9ReplyTimeout];
    timeout.setEnabled(true);
    platform::waitUntilWithin("BlockCopy", timeout.interval(),
                              [&] { return passCounter != pass || ctx.flags.ReplyTimedOut == 1; });
    if (passCounter != pass)
        return true;
    // A silence another ECU may follow: whatever answers the next try is not taken for
    // the one that answered before until the settings side has looked at its blocks.
    ctx.link.EcuMayHaveChanged = 1;
    return false;
}

// The copy is in: its time-out stops, and the ECU gets 500 ms (Timer12) before
// anything more is asked of it.
void restAfterCopy(LinkContext &ctx) {
    ctx.timers[Timer9ReplyTimeout].setEnabled(false);
    ctx.flags.DelayDone = 0;
    ctx.timers[Timer12Pause].setEnabled(true);
    platform::waitUntilWithin("BlockReadPause", ctx.timers[Timer12Pause].interval(),
                              [&] { return ctx.flags.DelayDone != 0; });
}

// Compares the copies element by element, letting events run after each equal pair.
template <std::size_t N>
bool copiesEqual(const std::array<int, N> &a, const std::array<int, N> &b, int count) {
    for (int i = 0; i < count; ++i) {
        if (a[i] != b[i])
            return false;
        platform::doEvents();
    }
    return true;
}

}  // namespace

void datal(LinkContext &ctx) {
    LinkState &link = ctx.link;
    // The read would end the stream under a sequence still under way, and may not
    // write into a program load.
    if (!awaitSequenceEnd(ctx)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    link.RequestMode = ModeDataRead;
    link.DataPass = 0;
    ctx.progress.setBarValue(0);
    ctx.flags.TransferFailed = 0;
    const int words = link.ExtendedDataBlock == 1 ? 50 : 22;
    const int length = link.ExtendedDataBlock == 1 ? ExtendedDataReplyLength : DataReplyLength;
    // First copy.
    if (!requestCopy(ctx, ModeDataRead, length, cmd::DataBlockRead, link.DataPass, 0)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    restAfterCopy(ctx);
    // Second copy.
    if (!requestCopy(ctx, ModeDataRead, length, cmd::DataBlockRead, link.DataPass, 1)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    restAfterCopy(ctx);
    // Only two equal copies count as read: a byte the line garbled shows as a difference.
    link.DataPass = 0;
    if (!copiesEqual(link.DataReadA, link.DataReadB, words))
        ctx.flags.TransferFailed = 1;
}

namespace {
// One copy into the first receive copy, the ECU's rest after it included.
void copyOnce(LinkContext &ctx, int mode, int expectedLength, const Command &request, int &passCounter) {
    if (!awaitSequenceEnd(ctx)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    ctx.link.RequestMode = mode;
    passCounter = 0;
    ctx.flags.TransferFailed = 0;
    if (!requestCopy(ctx, mode, expectedLength, request, passCounter, 0)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    restAfterCopy(ctx);
    passCounter = 0;
}
}  // namespace

void dataCopyOnce(LinkContext &ctx) {
    const int length = ctx.link.ExtendedDataBlock == 1 ? ExtendedDataReplyLength : DataReplyLength;
    copyOnce(ctx, ModeDataRead, length, cmd::DataBlockRead, ctx.link.DataPass);
}

void configCopyOnce(LinkContext &ctx) {
    copyOnce(ctx, ModeConfigRead, ConfigReplyLength, cmd::ConfigBlockRead, ctx.link.ConfigPass);
}

void confal(LinkContext &ctx) {
    LinkState &link = ctx.link;
    if (!awaitSequenceEnd(ctx)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    link.RequestMode = ModeConfigRead;
    link.ConfigPass = 0;
    // A call after a failed try is a retry: the bar goes back to where the first try
    // began instead of running on.
    if (ctx.flags.TransferFailed == 1) {
        ctx.progress.setBarValue(link.ProgressMark);
        ctx.flags.TransferFailed = 0;
    } else {
        link.ProgressMark = ctx.progress.barValue();
    }
    // First copy.
    if (!requestCopy(ctx, ModeConfigRead, ConfigReplyLength, cmd::ConfigBlockRead, link.ConfigPass, 0)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    restAfterCopy(ctx);
    // Second copy.
    if (!requestCopy(ctx, ModeConfigRead, ConfigReplyLength, cmd::ConfigBlockRead, link.ConfigPass, 1)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    restAfterCopy(ctx);
    // The copies must agree, as for the data block.
    link.ConfigPass = 0;
    if (!copiesEqual(link.ConfigReadA, link.ConfigReadB, 75)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    platform::doEvents();
}

bool readWithRetries(LinkContext &ctx, void (*read)(LinkContext &)) {
    constexpr int Tries = 4;
    for (int call = 0; call < Tries; ++call) {
        read(ctx);
        if (ctx.flags.TransferFailed != 1)
            return true;
    }
    return false;
}
