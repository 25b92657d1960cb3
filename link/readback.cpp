#include "link/readback.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/screen.h"
#include "platform/installroot.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include <algorithm>

namespace {

// The bar rises by 2 for each block the ECU sends (963 bytes, then 960 each), so it
// stands at 38 when the 19th block is in, whatever the events that carried them.
int barForBytes(int bytes) {
    const int blocks = bytes < 963 ? 0 : 1 + (bytes - 963) / 960;
    return std::min(38, 2 * blocks);
}

}  // namespace

void beginReadback(LinkContext &ctx) {
    ReadbackState &rb = ctx.readback;
    ctx.link.ReadbackChunk = 963;
    rb.ReceivedBytes = 0;
    rb.log.close();
    rb.log.setFileName(platform::hostPath(ReadbackScratchFile));
    rb.log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ctx.progress.setBarValue(0);
    rb.silence.restart();
}

void readbackBranch(LinkContext &ctx) {
    LinkState &link = ctx.link;
    ReadbackState &rb = ctx.readback;
    rb.silence.restart();

    // A block waiting: take every byte waiting now, one line each.
    const int still = ReadbackState::TotalBytes - rb.ReceivedBytes;
    if (ctx.port.bytesWaiting() >= std::max(1, std::min(link.ReadbackChunk, still))) {
        link.ReadbackChunk = 960;
        const int n = ctx.port.bytesWaiting();
        for (int i = 0; i < n; ++i) {
            const int byte = ctx.port.readByte();
            if (byte < 0)
                break;  // the port went away; the silence watch ends the read-back
            link.ReplyCode = byte;
            rb.log.write(QByteArray::number(byte) + "\r\n");
            rb.ReceivedBytes += 1;
            platform::doEvents();
        }
        ctx.progress.setBarValue(barForBytes(rb.ReceivedBytes));
        platform::doEvents();
    }

    // Complete on the byte count. The verification waits for later frames itself,
    // so it runs after this receive event has returned; letting events run here would
    // start it inside the event.
    if (link.ImageReadback == 1 && rb.ReceivedBytes >= ReadbackState::TotalBytes) {
        rb.log.close();
        rb.silence.setEnabled(false);
        link.ImageReadback = 0;
        link.ReceiveMuted = 1;
        if (rb.dakont)
            platform::later(&rb.silence, rb.dakont);
    }
}

void installReadbackWatch(LinkContext &ctx) {
    ctx.readback.silence.setTick([&ctx] {
        ReadbackState &rb = ctx.readback;
        rb.silence.setEnabled(false);
        if (ctx.link.ImageReadback != 1)
            return;
        rb.log.close();
        ctx.link.ImageReadback = 0;
        ctx.link.ReceiveMuted = 0;
        ctx.port.clearInput();
        const auto &text = ctx.lang;
        ctx.progress.showNotice(text[12], text[47], text[48]);
    });
}
