#include "settings/typeimageload.h"
#include "link/commands.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/portsearch.h"
#include "link/readback.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "platform/waitgate.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "settings/numberfile.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include "ui/messages.h"
#include <QDir>
#include <QFile>

QString sentScratchPath() { return platform::hostPath(QStringLiteral("C:\\marbestanic2.txt")); }
QString readbackScratchPath() { return platform::hostPath(ReadbackScratchFile); }

namespace {
void writeLine(QFile &file, int value) { file.write(QByteArray::number(value) + "\r\n"); }

// A paced wait on Timer22: started before the work, waited for after it.
void startPacing(Context &ctx) {
    ctx.flags.PacingBusy = 1;
    ctx.timers[Timer22ImagePacing].setEnabled(true);
}
// Bounded by the pacing itself, whatever a handler that ran meanwhile did with Timer22.
void endPacing(Context &ctx) {
    platform::waitUntilWithin("ImagePacing", ctx.timers[Timer22ImagePacing].interval(),
                              [&] { return ctx.flags.PacingBusy == 0; });
}

// A paced pause of its own: Timer22 stopped, re-timed, started and waited for.
void pacedPause(Context &ctx, int ms) {
    ctx.timers[Timer22ImagePacing].setEnabled(false);
    ctx.timers[Timer22ImagePacing].setInterval(ms);
    startPacing(ctx);
    endPacing(ctx);
}

// A pause on Timer9, whose interval goes back to the block reads' time-out.
void pauseOnTimer9(Context &ctx, int ms) {
    ctx.flags.ReplyTimedOut = 0;
    ctx.timers[Timer9ReplyTimeout].setInterval(ms);
    ctx.timers[Timer9ReplyTimeout].setEnabled(true);
    platform::waitUntilWithin("ImagePause", ms, [&] { return ctx.flags.ReplyTimedOut != 0; });
    ctx.timers[Timer9ReplyTimeout].setInterval(1500);
}

void eventsTimes(int n) {
    for (int i = 0; i < n; ++i)
        platform::doEvents();
}

// One of our own messages in the chosen language.
QString own(const Context &ctx, ui::Msg message) { return ui::text(message, ctx.texts.LangIndex); }

// The link lost during the load: the fitter is told how far it got, and KAPAT lets him
// on.
void noticeLinkLost(Context &ctx, int pagesSent) {
    ctx.progress.showNotice(ctx.texts.LangText[12],
                            own(ctx, ui::Msg::ImageCutShort).arg(pagesSent).arg(typeimage::Pages), QString());
}

QString problemText(const Context &ctx, const QString &file, typeimage::Problem problem, int field) {
    switch (problem) {
    case typeimage::Problem::EndsEarly:
        return own(ctx, ui::Msg::ImageEndsEarly).arg(file).arg(field).arg(typeimage::FileFields);
    case typeimage::Problem::NotANumber:
        return own(ctx, ui::Msg::ImageNotANumber).arg(file).arg(field);
    case typeimage::Problem::NotAByte:
        return own(ctx, ui::Msg::ImageNotAByte).arg(file).arg(field);
    case typeimage::Problem::None:
        break;
    }
    return {};
}
}  // namespace

ImageSending sendTypeImage(Context &ctx, const std::vector<typeimage::Page> &pages) {
    QFile sent(sentScratchPath());
    if (!sent.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {ImageSending::NoScratchFile, 0};
    // The adapter pulled: nothing more goes to a port that is gone, and the line is free
    // for the search that finds the ECU again.
    const auto linkLost = [&] { return ctx.link.EcuConnected == 0 || !ctx.port.isOpen(); };
    const auto cutShort = [&](int pagesSent) {
        ctx.timers[Timer22ImagePacing].setEnabled(false);
        ctx.flags.PacingBusy = 0;
        holdLine(ctx, false);
        return ImageSending{ImageSending::LinkLost, pagesSent};
    };
    // From the first A3 on, the ECU hears nothing but the image.
    holdLine(ctx, true, LineHolder::Pages);
    ctx.timers[Timer22ImagePacing].setInterval(2000);
    ctx.flags.PacingBusy = 1;
    writeCommand(ctx, cmd::TypeImageStart);
    platform::doEvents();
    ctx.timers[Timer22ImagePacing].setEnabled(true);
    endPacing(ctx);

    ctx.timers[Timer22ImagePacing].setInterval(650);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (linkLost())
            return cutShort(int(p));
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

    ctx.progress.setBarValue(0);
    pacedPause(ctx, 1000);
    ctx.progress.setBarValue(0);
    if (linkLost())
        return cutShort(int(pages.size()));
    holdLine(ctx, false);
    return {ImageSending::Sent, int(pages.size())};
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

namespace {
void typeImageClicked(Context &ctx) {
    EcuBlocks &blocks = ctx.blocks;
    LinkState &link = ctx.link;
    ProgressWindow &progress = ctx.progress;
    const auto &text = ctx.texts.LangText;

    if (!awaitPortSearch(ctx))
        return;
    progress.hidePromptButtons();
    progress.setCloseButtonShown(false);
    progress.setBarValue(0);
    progress.setBarShown(true);
    // The version code decides everything below, so the ECU is read first.
    if (readSettings(ctx) == SettingsRead::Failed)
        return;
    progress.setBarValue(0);
    // The fitter is told which ECU version is fitted.
    const int code = blocks.VersionCode;
    if (const auto message = typeimage::versionMessage(code, [&](int n) { return text[n]; }))
        platform::messageBox(*message, platform::Buttons::Ok, QStringLiteral("VELNOR"),
                             platform::Icon::Exclamation);
    // A code no image family serves is refused before anything is asked or sent.
    if (code >= 70)
        return;
    const auto family = typeimage::familyFor(code);
    if (!family) {
        platform::messageBox(own(ctx, ui::Msg::NoImageFamily).arg(code),
                             platform::Buttons::Ok, QStringLiteral("VELNOR"), platform::Icon::Exclamation);
        return;
    }
    if (platform::messageBox(text[6], platform::Buttons::OkCancel, QStringLiteral(" VELNOR "),
                             platform::Icon::Exclamation) != platform::Answer::Ok)
        return;
    // The whole image is read and checked before the ECU sees any of it.
    const QString chosen =
        platform::fileDialog({false, {}, family->filter, platform::hostPath(family->initialName)});
    if (chosen.isEmpty())
        return;
    const auto fields = readFields(chosen);
    if (!fields) {
        platform::messageBox(own(ctx, ui::Msg::ImageUnreadable).arg(QDir::toNativeSeparators(chosen)),
                             platform::Buttons::Ok, QStringLiteral("VELNOR"), platform::Icon::Exclamation);
        return;
    }
    const auto image = typeimage::checkImage(*fields);
    if (image.problem != typeimage::Problem::None) {
        platform::messageBox(problemText(ctx, QDir::toNativeSeparators(chosen), image.problem, image.field),
                             platform::Buttons::Ok, QStringLiteral("VELNOR"), platform::Icon::Exclamation);
        return;
    }
    // From here the load is never cut, and it is not begun once the window's close is
    // kept.
    const platform::ProgramLoadRuns loading;
    // On petrol and quiet before the first page goes.
    if (!benzkontrol(ctx))
        return;
    pauseOnTimer9(ctx, 500);
    // Every page opener reads the ECU again after a load; nothing received counts while
    // the pages go.
    link.EcuSettingsRead = 0;
    link.ReceiveMuted = 1;
    progress.showBusy(text[49]);
    const ImageSending sending = sendTypeImage(ctx, image.pages);
    switch (sending.outcome) {
    case ImageSending::Sent:
        break;
    case ImageSending::NoScratchFile:
        link.ReceiveMuted = 0;
        progress.hideAndEnableMain();
        platform::messageBox(own(ctx, ui::Msg::ScratchNotMade).arg(QDir::toNativeSeparators(sentScratchPath())));
        return;
    case ImageSending::LinkLost:
        link.ReceiveMuted = 0;
        noticeLinkLost(ctx, sending.pages);
        return;
    }
    // An ECU silent now cannot be verified: the switch's failure notice says so. One
    // that is gone is not searched for from inside the load.
    link.ReceiveMuted = 0;
    if (link.EcuConnected == 0) {
        noticeLinkLost(ctx, sending.pages);
        return;
    }
    if (!benzkontrol(ctx))
        return;
    link.ReceiveMuted = 1;
    pauseOnTimer9(ctx, 500);
    // Whatever came in since the pages is drained before the read-back is logged.
    ctx.port.clearInput();
    eventsTimes(3);
    link.ReceiveMuted = 0;
    ctx.port.clearInput();
    eventsTimes(3);
    // Until the read-back's end nothing but the read-back takes the line.
    holdLine(ctx, true);
    link.ImageReadback = 1;
    ctx.port.clearInput();
    eventsTimes(3);
    // The main window stays disabled until the verification has reported.
    ctx.readback.dakont = [&ctx] { dakont(ctx); };
    beginReadback(ctx);
    progress.showBusy(text[50]);
    // The read-back and its verification run from the receive event.
    ctx.port.clearInput();
    writeCommand(ctx, cmd::TypeImageReadback);
    platform::doEvents();
}

}  // namespace

void installTypeImageLoad(Context &ctx) {
    ctx.pages.addOpener(QStringLiteral("TypeImageLoad"), [&ctx] { typeImageClicked(ctx); });
}

void dakont(Context &ctx) {
    LinkState &link = ctx.link;
    ProgressWindow &progress = ctx.progress;
    const auto &text = ctx.texts.LangText;

    // The echo is not compared; a scratch file that cannot be read fails.
    const auto readBack = scratchValues(readbackScratchPath());
    const auto sent = scratchValues(sentScratchPath());
    if (!readBack || !sent || !typeimage::readbackMatches(*sent, *readBack)) {
        // Nothing is sent, and both scratch files stay on disk.
        progress.showNotice(text[12], text[47], text[48]);
        link.ReceiveMuted = 0;
        return;
    }
    // The ECU is told the image arrived whole; then the scratch files go.
    pacedPause(ctx, 2000);
    link.ReceiveMuted = 0;
    ctx.port.clearInput();
    if (link.EcuConnected == 0) {
        noticeLinkLost(ctx, typeimage::Pages);
        return;
    }
    if (!benzkontrol(ctx))
        return;
    link.ReceiveMuted = 1;
    pauseOnTimer9(ctx, 500);
    ctx.port.clearInput();
    platform::doEvents();
    writeCommand(ctx, cmd::TypeImageDone);
    platform::doEvents();
    progress.setHeadline(text[39]);
    progress.setCloseButtonShown(true);
    progress.setBarShown(false);
    progress.showOverMain();
    pacedPause(ctx, 200);
    link.ReceiveMuted = 0;
    platform::doEvents();
    QFile::remove(readbackScratchPath());
    QFile::remove(sentScratchPath());
    platform::doEvents();
}
