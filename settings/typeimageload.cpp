#include "settings/typeimageload.h"
#include "calibration/form2.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/installroot.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "settings/numberfile.h"
#include <QProgressBar>
#include <QTimer>

QString sentScratchPath() { return platform::hostPath(QStringLiteral("C:\\marbestanic2.txt")); }
QString readbackScratchPath() { return platform::hostPath(QStringLiteral("C:\\marbestanic1.txt")); }

namespace {
void writeLine(QFile &file, int value) { file.write(QByteArray::number(value) + "\r\n"); }

// A paced wait on Timer22: started before the work, waited for after it.
void startPacing(Context &ctx) {
    ctx.flags.PacingBusy = 1;
    ctx.timers[22].setEnabled(true);
}
void endPacing(Context &ctx) {
    platform::waitUntil([&] { return ctx.flags.PacingBusy == 0; });
}
}  // namespace

bool sendTypeImage(Context &ctx, const std::vector<typeimage::Page> &pages) {
    QFile sent(sentScratchPath());
    if (!sent.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ctx.timers[22].setInterval(2000);
    ctx.flags.PacingBusy = 1;
    writeCommand(ctx, {0xA3, 0xA3, 0xA3});
    platform::doEvents();
    ctx.timers[22].setEnabled(true);
    endPacing(ctx);

    ctx.timers[22].setInterval(650);
    for (size_t p = 0; p < pages.size(); ++p) {
        startPacing(ctx);
        for (int byte : pages[p]) {
            ctx.port.writeByte(byte);
            ctx.port.clearInput();
            writeLine(sent, byte);
        }
        endPacing(ctx);
        if (p % 2 == 1)  // the 20 fields between groups
            for (int i = 0; i < typeimage::GapFields; ++i)
                platform::doEvents();
    }
    sent.close();

    ctx.form2.ProgressBar1->setValue(0);
    ctx.timers[22].setEnabled(false);
    ctx.timers[22].setInterval(1000);
    startPacing(ctx);
    endPacing(ctx);
    ctx.form2.ProgressBar1->setValue(0);
    return true;
}

std::optional<std::vector<int>> scratchValues(const QString &hostPath) {
    const auto fields = readFields(hostPath);
    if (!fields)
        return std::nullopt;
    std::vector<int> values;
    values.reserve(fields->size());
    for (const QString &field : *fields) {
        const auto value = numberField(field);
        if (!value)
            return std::nullopt;
        values.push_back(int(*value));
    }
    return values;
}

TypeImageReadback::TypeImageReadback() : silence_(SilenceMs) {}

bool TypeImageReadback::begin(Context &ctx, std::function<void()> complete) {
    file_.close();
    file_.setFileName(readbackScratchPath());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    received_ = 0;
    complete_ = std::move(complete);
    ctx.link.ReadbackChunk = 963;
    silence_.setTick([this, &ctx] { finish(ctx); });
    silence_.restart();
    return true;
}

void TypeImageReadback::receive(Context &ctx) {
    const int waiting = ctx.port.bytesWaiting();
    // A chunk once enough bytes wait; the tail once the rest of the image is there.
    if (waiting >= ctx.link.ReadbackChunk || received_ + waiting >= typeimage::ReadbackBytes) {
        ctx.link.ReadbackChunk = 960;
        QProgressBar *bar = ctx.form2.ProgressBar1;
        bar->setValue(std::min(bar->value() + 2, 2 * typeimage::Groups));
        const int n = ctx.port.bytesWaiting();
        for (int i = 0; i < n && ctx.link.ImageReadback == 1; ++i) {
            ctx.link.ReplyCode = ctx.port.readByte();
            writeLine(file_, ctx.link.ReplyCode);
            ++received_;
            platform::doEvents();
        }
        platform::doEvents();
        silence_.restart();
    }
    if (ctx.link.ImageReadback == 1 && received_ >= typeimage::ReadbackBytes)
        finish(ctx);
}

void TypeImageReadback::finish(Context &ctx) {
    silence_.setEnabled(false);
    if (ctx.link.ImageReadback != 1)
        return;
    file_.close();
    ctx.link.ImageReadback = 0;
    ctx.link.ReceiveMuted = 1;
    // The verification waits for live frames: it runs once the receive event is over.
    QTimer::singleShot(0, [complete = complete_] {
        if (complete)
            complete();
    });
}
