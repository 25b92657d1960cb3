#include "settings/ecuread.h"
#include "link/blockread.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/screen.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/wait.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/ecuorigin.h"
#include "settings/ecuversion.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include "ui/texts.h"

namespace {

// The failure notice; the main window stays disabled until KAPAT.
void failureView(Context &ctx) {
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    const auto &text = ctx.texts.LangText;
    ctx.progress.showNotice(text[46], text[47], text[48]);
}

// Busy view of a read.
void readingView(Context &ctx) {
    ctx.timers[Timer20ProgressAnimation].setInterval(80);
    ctx.timers[Timer20ProgressAnimation].setEnabled(true);
    ctx.progress.showBusy(ctx.texts.LangText[45]);
}

// Both blocks into DataReadA and ConfigReadA, each up to four tries; false with the
// failure notice up. A silence this long may have let another ECU onto the line.
bool readBothBlocks(Context &ctx) {
    // The data block waits in DataReadA: the blocks take nothing over until both
    // reads have succeeded, so a failure leaves the working settings as they were.
    // The configuration block's read leaves DataReadA alone.
    if (readWithRetries(ctx, datal) && readWithRetries(ctx, confal))
        return true;
    ctx.link.EcuMayHaveChanged = 1;
    failureView(ctx);
    return false;
}

int wordsRead(const Context &ctx) { return ctx.link.ExtendedDataBlock == 1 ? 50 : 22; }

// The blocks just read become the working copy, and the ECU they came from its origin.
void takeOverReadBlocks(Context &ctx) {
    EcuBlocks &blocks = ctx.blocks;
    LinkState &link = ctx.link;
    const auto &text = ctx.texts.LangText;

    // Words 22..49 belong to the block only when it is the extended one.
    const int words = wordsRead(ctx);
    for (int i = 0; i < words; ++i)
        blocks.DataBlock[i] = float(link.DataReadA[i]);
    // The version code is data word 14; the calibration values come from the words.
    blocks.VersionCode = int(blocks.DataBlock[14]);
    decodeReadCalibration(blocks);
    // The configuration block; a write may now send as many words as were read.
    for (int i = 0; i < 75; ++i)
        blocks.ConfigBlock[i] = float(link.ConfigReadA[i]);
    blocks.WordsKnown = words;
    blocks.Origin = readCopies(words, link.ConfigReadA, link.DataReadA);
    blocks.EditsKept = 0;
    link.EcuMayHaveChanged = 0;
    platform::doEvents();
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    ctx.progress.hideAndEnableMain();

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
            ctx.progress.showNotice(text[72], text[73], text[74], text[75]);
            platform::doEvents();
        }
    }
}

// Codes of one version text (41 and 42 both read "1.09") are other programs: the code
// goes with the text.
QString versionShown(int code) {
    const auto text = versionText(code);
    return text ? QStringLiteral("%1 (%2)").arg(*text).arg(code) : QString::number(code);
}

// What the fitter is told when another ECU, or other settings, answer: what stands and
// his choice. OK drops the edits for this ECU's settings.
bool dropEditsForThisEcu(Context &ctx, EcuMatch match, int versionNow) {
    const int language = ctx.texts.LangIndex;
    const QString headline =
        match == EcuMatch::OtherVersion
            ? ui::text(ui::Msg::OtherEcuAnswers, language)
                  .arg(versionShown(versionNow), versionShown(ctx.blocks.Origin.versionCode()))
            : ui::text(ui::Msg::OtherSettingsAnswer, language);
    const QString text = headline + QStringLiteral("\n") + ui::text(ui::Msg::KeepOrReadThisEcu, language);
    return platform::messageBox(text, platform::Buttons::OkCancel, QStringLiteral("VELNOR"),
                                platform::Icon::Exclamation) == platform::Answer::Ok;
}

// One copy of each block, compared with the origin's as the whole read compares them:
// the data block's calibration words tell most cars apart, and two cars not yet
// calibrated, or loaded from one file, differ in their configuration. The
// configuration is asked for only when the data block matched.
bool copiesMatchOrigin(Context &ctx) {
    const EcuOrigin &origin = ctx.blocks.Origin;
    const auto gasWords = gasPairWords(ctx.blocks);
    EcuOrigin answering = origin;
    dataCopyOnce(ctx);
    if (ctx.flags.TransferFailed == 1)
        return false;
    answering.data = ctx.link.DataReadA;
    if (compareDataWithOrigin(origin, answering, gasWords) != EcuMatch::Same)
        return false;
    configCopyOnce(ctx);
    if (ctx.flags.TransferFailed == 1)
        return false;
    answering.config = ctx.link.ConfigReadA;
    return compareWithOrigin(origin, answering, gasWords) == EcuMatch::Same;
}

// A quick look at the ECU that answers: whether it is the origin's. Copies that differ,
// or none, prove nothing by themselves (the line may have garbled them): the whole read
// decides. So does a silence or a lost link during the look.
bool quickLookMatches(Context &ctx) {
    if (wordsRead(ctx) != ctx.blocks.Origin.words)
        return false;  // the petrol switch found a block of the other size
    readingView(ctx);
    const bool same = copiesMatchOrigin(ctx);
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    ctx.progress.hideAndEnableMain();
    return same && ctx.link.EcuMayHaveChanged == 0;
}

// Edits kept while another ECU answered meet their own ECU again: from here they are
// unsaved changes like any other, which the page exits offer to save and a page opened
// after leaving them unsaved reads over.
void editsBackWithTheirEcu(Context &ctx) {
    if (ctx.blocks.EditsKept == 0)
        return;
    ctx.blocks.EditsKept = 0;
    ctx.blocks.SettingsChanged = 1;
}

// Every configuration page shows the settings that replaced the working copy: the
// page in view now, the others when they are next shown.
void showReplacedSettings(Context &ctx) {
    tkonvert(ctx);
    ctx.pages.get<Frame1>().settingsReplaced();
}

}  // namespace

void ecuoku(Context &ctx) {
    readingView(ctx);
    if (readBothBlocks(ctx))
        takeOverReadBlocks(ctx);
}

EcuCheck learnWhetherSameEcu(Context &ctx, Look look) {
    // Nothing was read that edits could belong to.
    if (!ctx.blocks.Origin.known())
        return EcuCheck::Same;
    if (look == Look::Quickly && ctx.link.EcuMayHaveChanged == 0 && quickLookMatches(ctx))
        return EcuCheck::Same;
    readingView(ctx);
    if (!readBothBlocks(ctx))
        return EcuCheck::Failed;
    const EcuOrigin answering = readCopies(wordsRead(ctx), ctx.link.ConfigReadA, ctx.link.DataReadA);
    const EcuMatch match = compareWithOrigin(ctx.blocks.Origin, answering, gasPairWords(ctx.blocks));
    if (match == EcuMatch::Same) {
        ctx.link.EcuMayHaveChanged = 0;
        ctx.timers[Timer20ProgressAnimation].setEnabled(false);
        ctx.progress.hideAndEnableMain();
        return EcuCheck::Same;
    }
    // Another ECU, or other settings: nothing goes into it until the fitter chooses.
    // The mark stays, so every later write and opener asks again until the ECU the
    // edits belong to answers.
    ctx.timers[Timer20ProgressAnimation].setEnabled(false);
    ctx.progress.hideAndEnableMain();
    if (!dropEditsForThisEcu(ctx, match, answering.versionCode())) {
        ctx.blocks.EditsKept = 1;
        return EcuCheck::EditsKept;
    }
    takeOverReadBlocks(ctx);
    ctx.blocks.SettingsChanged = 0;
    ctx.link.EcuSettingsRead = 1;
    // Every page works on this ECU's settings from here: the option flags are its own,
    // and every page shows them.
    showReplacedSettings(ctx);
    return EcuCheck::ThisEcuRead;
}

SettingsRead readSettings(Context &ctx) {
    if (!benzkontrol(ctx))
        return SettingsRead::Failed;
    if (ctx.blocks.EditsKept == 1) {
        switch (learnWhetherSameEcu(ctx, Look::Fully)) {
        case EcuCheck::Same:
            // Their own ECU: the edits stand, with the fault words it holds now.
            for (int w = 7; w <= 10; ++w)
                ctx.blocks.DataBlock[w] = float(ctx.link.DataReadA[w]);
            editsBackWithTheirEcu(ctx);
            ctx.link.EcuSettingsRead = 1;
            return SettingsRead::ReadNow;
        case EcuCheck::ThisEcuRead:
            return SettingsRead::ReadNow;
        case EcuCheck::EditsKept:
        case EcuCheck::Failed:
            return SettingsRead::Failed;
        }
    }
    ecuoku(ctx);
    if (ctx.flags.TransferFailed == 1)
        return SettingsRead::Failed;
    ctx.link.EcuSettingsRead = 1;
    return SettingsRead::ReadNow;
}

SettingsRead readSettingsUnlessRead(Context &ctx, PetrolSwitch petrol) {
    // The mark is cleared of the tool's own accord (a silence, a new search). Settings
    // the fitter has changed and not yet saved stand as they are: a read would put the
    // ECU's old values over his edits, and a later save would write them without. They
    // stand for the ECU they were read from: when another may answer now (after a
    // silence, or while edits are kept because another answered, silence or none), the
    // opener first learns which as a write does, and the fitter chooses when it is
    // another. Edits he kept so stand the same way after the page that held them was
    // left.
    const bool editsHeld = ctx.blocks.SettingsChanged == 1 || ctx.blocks.EditsKept == 1;
    const bool anotherMayAnswer = ctx.link.EcuMayHaveChanged == 1 || ctx.blocks.EditsKept == 1;
    if (editsHeld && anotherMayAnswer && ctx.blocks.Origin.known()) {
        if (petrol == PetrolSwitch::WhenReading && !benzkontrol(ctx))
            return SettingsRead::Failed;
        switch (learnWhetherSameEcu(ctx, Look::Quickly)) {
        case EcuCheck::Same:
            editsBackWithTheirEcu(ctx);
            ctx.link.EcuSettingsRead = 1;
            return SettingsRead::AlreadyRead;
        case EcuCheck::EditsKept:
            return SettingsRead::AlreadyRead;
        case EcuCheck::ThisEcuRead:
            return SettingsRead::ReadNow;
        case EcuCheck::Failed:
            return SettingsRead::Failed;
        }
    }
    if ((ctx.link.EcuSettingsRead == 1 && ctx.link.EcuMayHaveChanged == 0) || editsHeld)
        return SettingsRead::AlreadyRead;
    if (petrol == PetrolSwitch::WhenReading && !benzkontrol(ctx))
        return SettingsRead::Failed;
    ecuoku(ctx);
    if (ctx.flags.TransferFailed == 1)
        return SettingsRead::Failed;
    ctx.link.EcuSettingsRead = 1;
    return SettingsRead::ReadNow;
}

bool takeEcuAtHand(Context &ctx) {
    if (ctx.blocks.Origin.known() && ctx.link.EcuMayHaveChanged == 0 && quickLookMatches(ctx))
        return true;
    ecuoku(ctx);
    return ctx.flags.TransferFailed == 0;
}
