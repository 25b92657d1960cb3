#include "link/blockread.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/wait.h"

namespace {

// Sends the request and waits while the pass counter stays at `pass`; false when
// Timer9 ran out first.
bool requestCopy(LinkContext &ctx, int mode, int expectedLength, const Command &request,
                 const int &passCounter, int pass) {
    sendRequest(ctx, mode, expectedLength, request);
    ctx.flags.ReplyTimedOut = 0;
    ctx.timers[Timer9ReplyTimeout].setEnabled(true);
    platform::waitUntil("BlockCopy", [&] { return passCounter != pass || ctx.flags.ReplyTimedOut == 1; });
    return passCounter != pass;
}

// 500 ms on Timer12.
void pause(LinkContext &ctx) {
    ctx.flags.DelayDone = 0;
    ctx.timers[Timer12Pause].setEnabled(true);
    platform::waitUntil("BlockReadPause", [&] { return ctx.flags.DelayDone != 0; });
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
    // 1, 2.
    link.RequestMode = ModeDataRead;
    link.DataPass = 0;
    ctx.progress.setBarValue(0);
    ctx.flags.TransferFailed = 0;
    const int words = link.ExtendedDataBlock == 1 ? 50 : 22;
    const int length = link.ExtendedDataBlock == 1 ? ExtendedDataReplyLength : DataReplyLength;
    // 3, 4. First copy.
    if (!requestCopy(ctx, ModeDataRead, length, cmd::DataBlockRead, link.DataPass, 0)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    // 5.
    ctx.timers[Timer9ReplyTimeout].setEnabled(false);
    pause(ctx);
    // 6. Second copy.
    if (!requestCopy(ctx, ModeDataRead, length, cmd::DataBlockRead, link.DataPass, 1)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    // 7.
    ctx.timers[Timer9ReplyTimeout].setEnabled(false);
    pause(ctx);
    // 8.
    link.DataPass = 0;
    if (!copiesEqual(link.DataReadA, link.DataReadB, words))
        ctx.flags.TransferFailed = 1;
}

void confal(LinkContext &ctx) {
    LinkState &link = ctx.link;
    // 1, 2.
    link.RequestMode = ModeConfigRead;
    link.ConfigPass = 0;
    if (ctx.flags.TransferFailed == 1) {
        ctx.progress.setBarValue(link.ProgressMark);
        ctx.flags.TransferFailed = 0;
    } else {
        link.ProgressMark = ctx.progress.barValue();
    }
    // 3. First copy.
    if (!requestCopy(ctx, ModeConfigRead, ConfigReplyLength, cmd::ConfigBlockRead, link.ConfigPass, 0)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    // 4.
    ctx.timers[Timer9ReplyTimeout].setEnabled(false);
    pause(ctx);
    // 5. Second copy.
    if (!requestCopy(ctx, ModeConfigRead, ConfigReplyLength, cmd::ConfigBlockRead, link.ConfigPass, 1)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    // 6.
    ctx.timers[Timer9ReplyTimeout].setEnabled(false);
    pause(ctx);
    // 7.
    link.ConfigPass = 0;
    if (!copiesEqual(link.ConfigReadA, link.ConfigReadB, 75)) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    // 8.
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
