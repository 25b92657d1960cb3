#include "link/readback.h"
#include "link/commands.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/screen.h"
#include "link/sequences.h"
#include "platform/installroot.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "platform/waitgate.h"
#include <algorithm>

namespace {

constexpr int EchoByte = cmd::TypeImageReadback[0];
constexpr int EchoLength = int(cmd::TypeImageReadback.size());
static_assert(cmd::TypeImageReadback[1] == EchoByte && cmd::TypeImageReadback[2] == EchoByte);

// The bar rises by 2 for each block the ECU sends (963 bytes, then 960 each), so it
// stands at 38 when the 19th block is in, whatever the events that carried them.
int barForBytes(int bytes) {
    const int blocks = bytes < 963 ? 0 : 1 + (bytes - 963) / 960;
    return std::min(38, 2 * blocks);
}

// A byte logged is no silence, however long the event that reads a large block lasts.
void logByte(ReadbackState &rb, int byte) {
    rb.log.write(QByteArray::number(byte) + "\r\n");
    rb.ReceivedBytes += 1;
    rb.silence.restart();
}

// Both watches off, the scratch file closed, the diversion ended and the line free.
void endReadback(LinkContext &ctx) {
    ReadbackState &rb = ctx.readback;
    rb.silence.setEnabled(false);
    rb.limit.setEnabled(false);
    rb.log.close();
    ctx.link.ImageReadback = 0;
    holdLine(ctx, false);
}

}  // namespace

void beginReadback(LinkContext &ctx) {
    ReadbackState &rb = ctx.readback;
    ctx.link.ReadbackChunk = 963;
    rb.EchoFound = 0;
    rb.ReceivedBytes = 0;
    rb.log.close();
    rb.log.setFileName(platform::hostPath(ReadbackScratchFile));
    rb.log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ctx.progress.setBarValue(0);
    rb.silence.restart();
    rb.limit.restart();
    // The load goes on from the receive event: no click or close comes between its
    // pages' end and its verification's.
    platform::exchangeRunning(true);
}

void readbackBranch(LinkContext &ctx) {
    LinkState &link = ctx.link;
    ReadbackState &rb = ctx.readback;
    rb.silence.restart();

    // A block waiting: take every byte waiting now, one line each, from the echo on.
    // Over a line that returns what the tool sends, the ECU's echo follows the line's
    // own copy of the request: the echo is the second of the two, and it alone is logged.
    const int echoFound = link.LineEchoes == 1 ? 2 * EchoLength : EchoLength;
    const int still = ReadbackState::TotalBytes - rb.ReceivedBytes;
    if (ctx.port.bytesWaiting() >= std::max(1, std::min(link.ReadbackChunk, still))) {
        link.ReadbackChunk = 960;
        const int n = ctx.port.bytesWaiting();
        for (int i = 0; i < n && link.ImageReadback == 1 && rb.ReceivedBytes < ReadbackState::TotalBytes; ++i) {
            const int byte = ctx.port.readByte();
            if (byte < 0)
                break;  // the port went away; the silence watch ends the read-back
            link.ReplyCode = byte;
            if (rb.EchoFound < echoFound) {
                rb.EchoFound = byte == EchoByte ? rb.EchoFound + 1 : 0;
                if (rb.EchoFound == echoFound)
                    for (int k = 0; k < EchoLength; ++k)
                        logByte(rb, EchoByte);
                continue;
            }
            logByte(rb, byte);
            platform::doEvents();
        }
        ctx.progress.setBarValue(barForBytes(rb.ReceivedBytes));
        platform::doEvents();
    }

    // Complete on the byte count. The verification waits for later frames itself,
    // so it runs after this receive event has returned; letting events run here would
    // start it inside the event.
    if (link.ImageReadback == 1 && rb.ReceivedBytes >= ReadbackState::TotalBytes) {
        endReadback(ctx);
        link.ReceiveMuted = 1;
        platform::later(&rb.silence, [&rb] {
            if (rb.dakont)
                rb.dakont();
            platform::exchangeRunning(false);
        });
    }
}

void installReadbackWatch(LinkContext &ctx) {
    const auto failed = [&ctx] {
        endReadback(ctx);
        ctx.link.ReceiveMuted = 0;
        ctx.port.clearInput();
        const auto &text = ctx.lang;
        ctx.progress.showNotice(text[12], text[47], text[48]);
        platform::exchangeRunning(false);
    };
    ReadbackState &rb = ctx.readback;
    rb.silence.setTick([&ctx, &rb, failed] {
        // Input waiting is no silence: a machine held up for longer than the watch can
        // run its tick before the receive event that takes the input. Input that never
        // holds the echo ends at the limit.
        if (ctx.link.ImageReadback == 1 && ctx.port.bytesWaiting() > 0)
            return;
        if (ctx.link.ImageReadback == 1)
            failed();
        rb.silence.setEnabled(false);
    });
    rb.limit.setTick([&ctx, &rb, failed] {
        if (ctx.link.ImageReadback == 1)
            failed();
        rb.limit.setEnabled(false);
    });
}
