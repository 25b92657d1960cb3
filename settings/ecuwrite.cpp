#include "settings/ecuwrite.h"
#include "link/blockread.h"
#include "link/commands.h"
#include "link/linkstate.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuorigin.h"
#include "settings/ecuread.h"
#include "settings/ecuversion.h"
#include "settings/userfilespage.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include <QLabel>
#include <QPushButton>

namespace {
// A pause on Timer1, which keeps the interval it is given here.
void pauseOnTimer1(Context &ctx, int ms) {
    ctx.timers[Timer1Pause].setInterval(ms);
    ctx.timers[Timer1Pause].setEnabled(true);
    ctx.flags.DelayDone = 1;
    platform::waitUntil("WritePause", [&] { return ctx.flags.DelayDone != 1; });
}

// The failure notice; the main window stays disabled until KAPAT.
void failureNotice(Context &ctx) {
    ctx.flags.TransferFailed = 1;
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    const auto &text = ctx.texts.LangText;
    ctx.progress.showNotice(text[46], text[47], text[48]);
}

// The version and the fault words are the edits' own ECU's: the working copy takes them
// over from its read-back, so the tool never holds a version that ECU does not have (a
// loaded file carries none). A read-back of another program than the origin's never
// comes here: it is another car's, and the tool does not take the car for it.
void takeEcuOwnWords(Context &ctx) {
    EcuBlocks &blocks = ctx.blocks;
    const LinkState &link = ctx.link;
    for (const int w : {7, 8, 9, 10, 14})
        blocks.DataBlock[w] = float(link.DataReadA[w]);
    if (blocks.VersionCode != link.DataReadA[14]) {
        blocks.VersionCode = link.DataReadA[14];
        blocks.SemiEcu = isSemiVersion(blocks.VersionCode) ? 1 : 0;
        ecuversion(ctx);
    }
}

// A read-back that does not hold what was sent fails the write. Blocks the origin's
// ECU may hold (what it held, or part of what went out: the write did not take whole)
// show that ECU as it is now, fault words and all. Any others are another car's: the
// working copy and the origin stay as they were, and the next write or opener reads
// the ECU whole and asks before anything goes into it.
void readBackDiffers(Context &ctx, EcuMatch match, bool configRead) {
    EcuBlocks &blocks = ctx.blocks;
    LinkState &link = ctx.link;
    if (blocks.Origin.known() && match != EcuMatch::Same) {
        link.EcuMayHaveChanged = 1;
    } else {
        takeEcuOwnWords(ctx);
        noteDataReadBack(blocks.Origin, link.DataReadA);
        if (configRead)
            noteConfigReadBack(blocks.Origin, link.ConfigReadA);
    }
    failureNotice(ctx);
}

// Events run after the second byte, after P1, after each filler that follows P4..P14
// and after each of P15..P74.
bool eventsAfterFrameByte(int k) {
    return k == 1 || k == 5 || (k >= 9 && k <= 29 && k % 2 == 1) || k >= 30;
}
}  // namespace

void refusalNotice(Context &ctx, ui::Msg headline, ui::Msg why) {
    ctx.flags.TransferFailed = 1;
    ctx.progress.hidePromptButtons();
    const int language = ctx.texts.LangIndex;
    ctx.progress.showNotice(ui::text(headline, language), ui::text(why, language), QString(),
                            QString());
}

void sendSettingsBlocks(Context &ctx, const WholeBlocks &blocks) {
    ctx.link.ReceiveMuted = 1;
    writeCommand(ctx, cmd::ConfigBlockWrite);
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
    ctx.timers[Timer3WriteStep].setEnabled(true);
    platform::waitUntil("WriteStep1", [&] { return ctx.flags.WriteStep != 0; });

    platform::doEvents();
    for (size_t i = 3; i < data.size(); ++i)
        ctx.port.writeByte(data[i]);

    platform::doEvents();
    ctx.timers[Timer4WriteUnmute].setEnabled(true);
    platform::waitUntil("WriteStep2", [&] { return ctx.flags.WriteStep != 1; });
    ctx.flags.WriteStep = 0;
}

void ecuyaz(Context &ctx, EcuIdentity identity) {
    EcuBlocks &blocks = ctx.blocks;
    LinkState &link = ctx.link;
    const auto &text = ctx.texts.LangText;

    // The blocks go only into the ECU they were read from: the tool learns first
    // whether it answers (a cable moved while nothing streamed included), and writes
    // nothing into another. Learnt by the caller for a write into the ECU at hand.
    if (identity == EcuIdentity::ToLearn && learnWhetherSameEcu(ctx, Look::Quickly) != EcuCheck::Same) {
        ctx.flags.TransferFailed = 1;
        return;
    }
    // The bit-0 rule, then what is to be sent, refused whole when any element cannot
    // go as the frame requires or the copy holds fewer words than this ECU's block (no
    // read or LOAD of this size filled them).
    applyBitZeroRule(blocks);
    const int words = dataWordCount(link.ExtendedDataBlock);
    if (blocks.WordsKnown < words) {
        refusalNotice(ctx, ui::Msg::NothingSent,
                      blocks.WordsKnown == 0 ? ui::Msg::BlocksNotFilled : ui::Msg::BlockOfOtherSize);
        return;
    }
    const auto whole = wholeBlocks(blocks, words);
    if (!whole) {
        refusalNotice(ctx, ui::Msg::NothingSent, ui::Msg::ValueOutOfRange);
        return;
    }

    // Busy view.
    ctx.progress.showBusy(text[49]);
    ctx.timers[Timer20ProgressAnimation].setInterval(60);
    ctx.timers[Timer20ProgressAnimation].setEnabled(true);

    // Until a read-back shows what the ECU took, it may hold what went out, or part.
    noteSent(blocks.Origin, *whole);
    sendSettingsBlocks(ctx, *whole);

    // Read-back view.
    ctx.progress.hideAndEnableMain();
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    ctx.timers[Timer20ProgressAnimation].setInterval(70);
    ctx.progress.showBusy(text[50]);
    platform::doEvents();

    // A pause before the blocks are read back; Timer1 keeps the 400 ms for its other
    // users.
    pauseOnTimer1(ctx, 400);
    ctx.timers[Timer20ProgressAnimation].setEnabled(true);

    // Both blocks are read back: the write counts only when they hold what was sent.
    // A read-back the ECU does not answer is a silence another ECU may follow. One that
    // holds neither what was sent nor what the origin held comes from another car (the
    // cable moved on during the write): nothing of it goes into the working copy, and
    // the next write or opener reads the ECU and asks.
    if (!readWithRetries(ctx, datal)) {
        link.EcuMayHaveChanged = 1;
        failureNotice(ctx);
        return;
    }
    // Another program than the origin's is another car, whatever its blocks hold: fleet
    // cars set up from one file hold the same.
    if (blocks.Origin.known() && link.DataReadA[14] != blocks.Origin.versionCode()) {
        readBackDiffers(ctx, EcuMatch::OtherVersion, false);
        return;
    }
    const auto gasWords = gasPairWords(blocks);
    for (int w = 0; w < words; ++w)
        if ((w < 7 || w > 10) && w != 14 && link.DataReadA[w] != whole->words[w]) {
            const EcuOrigin answering = readCopies(words, link.ConfigReadA, link.DataReadA);
            readBackDiffers(ctx, compareDataWithOrigin(blocks.Origin, answering, gasWords), false);
            return;
        }
    if (!readWithRetries(ctx, confal)) {
        link.EcuMayHaveChanged = 1;
        failureNotice(ctx);
        return;
    }
    for (int n = 0; n < 75; ++n)
        if (link.ConfigReadA[n] != whole->positions[n]) {
            const EcuOrigin answering = readCopies(words, link.ConfigReadA, link.DataReadA);
            readBackDiffers(ctx, compareWithOrigin(blocks.Origin, answering, gasWords), true);
            return;
        }
    takeEcuOwnWords(ctx);
    // The ECU holds what was sent: the working copy belongs to it, edits kept for it
    // included.
    blocks.Origin = readCopies(words, link.ConfigReadA, link.DataReadA);
    blocks.WordsKnown = words;
    blocks.EditsKept = 0;
    link.EcuMayHaveChanged = 0;
    platform::doEvents();
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    ctx.progress.hideAndEnableMain();
    UserFilesPage &page = ctx.pages.get<UserFilesPage>();
    page.Label7->setText(text[39]);
    page.Command25->setEnabled(false);
    page.Command26->setEnabled(false);
    platform::doEvents();
    ctx.flags.TransferFailed = 0;
}
