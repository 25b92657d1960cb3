#include "settings/ecuwrite.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace {
// A pause on Timer1, which keeps the interval it is given here.
void pauseOnTimer1(Context &ctx, int ms) {
    ctx.timers[1].setInterval(ms);
    ctx.timers[1].setEnabled(true);
    ctx.flags.DelayDone = 1;
    platform::waitUntil([&] { return ctx.flags.DelayDone != 1; });
}

// Events run after the second byte, after P1, after each filler that follows P4..P14
// and after each of P15..P74.
bool eventsAfterFrameByte(int k) {
    return k == 1 || k == 5 || (k >= 9 && k <= 29 && k % 2 == 1) || k >= 30;
}
}  // namespace

void sendSettingsBlocks(Context &ctx, const WholeBlocks &blocks) {
    ctx.link.ReceiveMuted = 1;
    writeCommand(ctx, {0x46, 0x42, 0x02});
    pauseOnTimer1(ctx, 250);

    const ConfigFrame frame = packConfigFrame(blocks.positions);
    for (int k = 0; k < ConfigFrameSize; ++k) {
        ctx.port.writeByte(frame[k]);
        if (eventsAfterFrameByte(k))
            platform::doEvents();
    }
    pauseOnTimer1(ctx, 800);

    ctx.flags.WriteStep = 0;
    ctx.link.ReceiveMuted = 1;
    ctx.port.clearInput();
    const std::vector<int> data = dataBlockWriteBytes(blocks.words);
    for (int i = 0; i < 3; ++i)
        ctx.port.writeByte(data[i]);
    ctx.timers[3].setEnabled(true);
    platform::waitUntil([&] { return ctx.flags.WriteStep != 0; });

    platform::doEvents();
    for (size_t i = 3; i < data.size(); ++i)
        ctx.port.writeByte(data[i]);

    platform::doEvents();
    ctx.timers[4].setEnabled(true);
    platform::waitUntil([&] { return ctx.flags.WriteStep != 1; });
    ctx.flags.WriteStep = 0;
}
