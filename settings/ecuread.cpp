#include "settings/ecuread.h"
#include "link/blockread.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/screen.h"
#include "link/timerbank.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuversion.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/texts.h"

namespace {

// The failure notice; the main window stays disabled until KAPAT.
void failureView(Context &ctx) {
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    const auto &text = ctx.texts.LangText;
    ctx.progress.showNotice(text[46], text[47], text[48]);
}

}  // namespace

void ecuoku(Context &ctx) {
    EcuBlocks &blocks = ctx.blocks;
    LinkState &link = ctx.link;
    ProgressWindow &progress = ctx.progress;
    const auto &text = ctx.texts.LangText;

    // Busy view.
    ctx.timers[Timer20ProgressAnimation].setInterval(80);
    ctx.timers[Timer20ProgressAnimation].setEnabled(true);
    progress.showBusy(text[45]);

    // Data block. It waits in DataReadA: the blocks take nothing over until both
    // reads have succeeded, so a failure leaves the working settings as they were.
    if (!readWithRetries(ctx, datal)) {
        failureView(ctx);
        return;
    }
    // Configuration block (DataReadA is left alone by its read).
    if (!readWithRetries(ctx, confal)) {
        failureView(ctx);
        return;
    }
    // Words 22..49 belong to the block only when it is the extended one.
    const int words = link.ExtendedDataBlock == 1 ? 50 : 22;
    for (int i = 0; i < words; ++i)
        blocks.DataBlock[i] = float(link.DataReadA[i]);
    // The version code is data word 14; the calibration values come from the words.
    blocks.VersionCode = int(blocks.DataBlock[14]);
    decodeReadCalibration(blocks);
    // The configuration block; a write may now send as many words as were read.
    for (int i = 0; i < 75; ++i)
        blocks.ConfigBlock[i] = float(link.ConfigReadA[i]);
    blocks.WordsKnown = words;
    platform::doEvents();
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    progress.hideAndEnableMain();

    // The ECU's version, and whether it is semi firmware.
    ecuversion(ctx);
    blocks.SemiEcu = isSemiVersion(blocks.VersionCode) ? 1 : 0;

    // Every page shapes itself to the ECU just read (the fourth injector's times,
    // the ninth live box).
    ctx.pages.settingsRead();

    // The semi notice: only the first good read of the run may show it.
    if (blocks.SemiNoticeShown == 0) {
        blocks.SemiNoticeShown = 1;
        if (blocks.SemiEcu == 1) {
            progress.showNotice(text[72], text[73], text[74], text[75]);
            platform::doEvents();
        }
    }
}

SettingsRead readSettings(Context &ctx) {
    if (!benzkontrol(ctx))
        return SettingsRead::Failed;
    ecuoku(ctx);
    if (ctx.flags.TransferFailed == 1)
        return SettingsRead::Failed;
    ctx.link.EcuSettingsRead = 1;
    return SettingsRead::ReadNow;
}

SettingsRead readSettingsUnlessRead(Context &ctx, PetrolSwitch petrol) {
    // The mark is cleared of the tool's own accord (a silence, a new search). Settings
    // the fitter has changed and not yet saved stand as they are: a read would put the
    // ECU's old values over his edits, and a later save would write them without.
    if (ctx.link.EcuSettingsRead == 1 || ctx.blocks.SettingsChanged == 1)
        return SettingsRead::AlreadyRead;
    if (petrol == PetrolSwitch::WhenReading && !benzkontrol(ctx))
        return SettingsRead::Failed;
    ecuoku(ctx);
    if (ctx.flags.TransferFailed == 1)
        return SettingsRead::Failed;
    ctx.link.EcuSettingsRead = 1;
    return SettingsRead::ReadNow;
}
