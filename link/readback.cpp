#include "link/readback.h"
#include "calibration/form2.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "platform/installroot.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "shell/texts.h"
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

namespace {

// The bar rises by 2 for each block the ECU sends (963 bytes, then 960 each), so it
// stands at 38 when the 19th block is in, whatever the events that carried them.
int barForBytes(int bytes) {
    const int blocks = bytes < 963 ? 0 : 1 + (bytes - 963) / 960;
    return std::min(38, 2 * blocks);
}

}  // namespace

void beginReadback(Context &ctx) {
    ReadbackState &rb = ctx.readback;
    ctx.link.ReadbackChunk = 963;
    rb.ReceivedBytes = 0;
    rb.log.close();
    rb.log.setFileName(platform::hostPath(ReadbackScratchFile));
    rb.log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ctx.form2.ProgressBar1->setValue(0);
    rb.silence.restart();
}

void readbackBranch(Context &ctx) {
    LinkState &link = ctx.link;
    ReadbackState &rb = ctx.readback;
    rb.silence.restart();

    // 1. A block waiting: take every byte waiting now, one line each.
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
        ctx.form2.ProgressBar1->setValue(barForBytes(rb.ReceivedBytes));
        platform::doEvents();
    }

    // 2. Complete on the byte count. The verification waits for later frames itself,
    // so it runs after this receive event has returned; letting events run here would
    // start it inside the event.
    if (link.ImageReadback == 1 && rb.ReceivedBytes >= ReadbackState::TotalBytes) {
        rb.log.close();
        rb.silence.setEnabled(false);
        link.ImageReadback = 0;
        link.ReceiveMuted = 1;
        if (rb.dakont)
            QTimer::singleShot(0, &ctx.form2, rb.dakont);
    }
}

void installReadbackWatch(Context &ctx) {
    ctx.readback.silence.setTick([&ctx] {
        ReadbackState &rb = ctx.readback;
        rb.silence.setEnabled(false);
        if (ctx.link.ImageReadback != 1)
            return;
        rb.log.close();
        ctx.link.ImageReadback = 0;
        ctx.link.ReceiveMuted = 0;
        ctx.port.clearInput();
        const auto &text = ctx.texts.LangText;
        ctx.form2.showNotice(text[12], text[47], text[48]);
    });
}
