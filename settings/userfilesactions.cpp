#include "link/commands.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/screen.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/wait.h"
#include "settings/configpanel.h"
#include "settings/defaultsfile.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "settings/ecuwrite.h"
#include "settings/numberfile.h"
#include "settings/settingsfileio.h"
#include "settings/setupwizard.h"
#include "settings/userfilespage.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QDir>
#include <QLabel>
#include <QPushButton>

// The User files page's buttons and openers.

namespace {
QString shown(const QString &hostPath) { return QDir::toNativeSeparators(hostPath); }

// The page formatters a defaults load runs, in this order: tipin, tipout, watertemp,
// gecrpm, overdelay, mingas, sevye, sivicik, injdelay, dabilpals, gazolu, idlertn, isit,
// powerturn (each where its page offers it).
constexpr const char *DefaultsFormatters[] = {"tipin",   "tipout",   "watertemp", "gecrpm", "overdelay",
                                              "mingas",  "sevye",    "sivicik",   "injdelay", "dabilpals",
                                              "gazolu",  "idlertn",  "isit",      "powerturn"};

// One of our own messages in the chosen language.
QString own(const Context &ctx, ui::Msg message) { return ui::text(message, ctx.texts.LangIndex); }
}  // namespace

void UserFilesPage::install() {
    ctx.pages.addOpener(QStringLiteral("EcuToFile"), [this] { ecuToFile(); });
    ctx.pages.addOpener(QStringLiteral("FileToEcu"), [this] { fileToEcu(); });
    ctx.pages.addOpener(QStringLiteral("FactoryDefaults"), [this] { factoryDefaults(); });
    ctx.pages.addOpener(QStringLiteral("UserFilesSave"), [this] { openForSaving(); });
    connect(Command25, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(Command26, &QPushButton::clicked, this, [this] { loadClicked(); });
    connect(Command27, &QPushButton::clicked, this, [this] { leave(); });
}

// The four names in the order they are checked, each with the message of its level. A
// name that is empty or would lead out of the tree gets its level's message and stops
// the click.
bool UserFilesPage::namesAccepted() {
    const struct {
        const QComboBox *combo;
        int text;
    } levels[] = {{Combo1, 1}, {Combo2, 2}, {Combo10, 60}, {Combo3, 3}};
    for (const auto &level : levels)
        if (!isAcceptableName(level.combo->currentText())) {
            platform::messageBox(ctx.texts.LangText[level.text]);
            return false;
        }
    return true;
}

void UserFilesPage::saveClicked() {
    if (!namesAccepted())
        return;
    const UserFileNames names = takeNames();
    const auto &text = ctx.texts.LangText;
    platform::WriteError why = platform::WriteError::None;
    const SaveOutcome outcome = saveSettingsFile(ctx.blocks, names, &why);
    switch (outcome) {
    case SaveOutcome::Saved:
        break;
    case SaveOutcome::NotRead:
    case SaveOutcome::Unwritable:
        refusalNotice(ctx, ui::Msg::NothingSavedOrSent,
                      outcome == SaveOutcome::NotRead ? ui::Msg::BlocksNotFilled : ui::Msg::ValueOutOfRange);
        Label7->setText(own(ctx, ui::Msg::NothingSavedOrSent));
        return;
    case SaveOutcome::NoFolder:
        platform::messageBox(own(ctx, ui::Msg::FolderNotMade)
                                 .arg(shown(userFilesFolder({names.level1, names.level2, names.level3})),
                                      ui::whyNotWritten(why, ctx.texts.LangIndex)));
        return;
    case SaveOutcome::NotWritten:
        platform::messageBox(own(ctx, ui::Msg::FileNotSaved)
                                 .arg(shown(userFilesFolder({names.level1, names.level2, names.level3}) +
                                            QLatin1Char('/') + names.file),
                                      ui::whyNotWritten(why, ctx.texts.LangIndex)));
        return;
    }
    platform::doEvents();
    platform::doEvents();
    const bool onPetrol = benzkontrol(ctx);
    if (onPetrol) {
        platform::doEvents();
        ecuyaz(ctx);
    }
    if (!onPetrol || ctx.flags.TransferFailed == 1) {
        Label7->setText(text[11]);
        return;
    }
    // The setup wizard's last step goes on to the automatic calibration.
    if (ctx.pages.get<SetupWizard>().saveGoesOnToCalibration()) {
        hide();
        altkapat(ctx);
        // A calibration page that cannot open keeps its notice over this page, which
        // the fitter leaves by its exit.
        if (!openAutoCalibration(ctx)) {
            menukapat(ctx);
            show();
        }
    }
}

void UserFilesPage::loadClicked() {
    if (!namesAccepted())
        return;
    const UserFileNames names = takeNames();
    const QString path = loadFilePath(userFilesFolder({names.level1, names.level2, names.level3}),
                                      names.file, ctx.blocks.SemiEcu);
    const LoadedFile file = readSettingsFile(ctx.blocks.SemiEcu, names);
    switch (file.outcome) {
    case LoadOutcome::Loaded:
        break;
    case LoadOutcome::Missing:
        platform::messageBox(own(ctx, ui::Msg::FileNotLoaded).arg(shown(path)));
        return;
    case LoadOutcome::Unsound:
        platform::messageBox(own(ctx, ui::Msg::FileUnsound).arg(shown(path)));
        return;
    }
    platform::doEvents();
    // The file goes into the ECU that answers, whichever it is: the working copy becomes
    // that ECU's first, so what the file does not carry (its version and fault words, a
    // 50-word block's enrichment under a 112-line file) stays the ECU's own. The blocks
    // take the file whatever the ECU does.
    const bool atHand = benzkontrol(ctx) && takeEcuAtHand(ctx);
    takeOverLoadedFile(ctx.blocks, *file.content);
    if (atHand) {
        ctx.blocks.WordsKnown = ctx.blocks.Origin.words;
        ctx.blocks.EditsKept = 0;
        platform::doEvents();
        ecuyaz(ctx, EcuIdentity::Learnt);
    }
    if (!atHand || ctx.flags.TransferFailed == 1)
        Label7->setText(ctx.texts.LangText[12]);
}

// PROGRAMLAMA, ECU to file: read every time, edits kept for their own ECU not read
// over. The page opens also when the switch or the read failed, under their failure
// notice, or with the kept edits.
void UserFilesPage::ecuToFile() {
    readSettings(ctx);
    menukapat(ctx);
    dosyaac();
    Command26->setEnabled(false);
    Command25->setEnabled(true);
}

// PROGRAMLAMA, file to ECU. The petrol switch comes first here too: it tells the block
// size, and a read that assumed the short block would leave the enrichment words
// unknown for the write that follows a LOAD. Kept edits as for ECU to file.
void UserFilesPage::fileToEcu() {
    readSettings(ctx);
    menukapat(ctx);
    Command25->setEnabled(false);
    Command26->setEnabled(true);
    dosyaac();
}

// ÇIKIŞ of the page. Its stops go through the line's owner: the exit chain of the
// calibration page that opened this one (back to petrol, out of channel mode) runs to
// its end first, which a stop written beside it would cut.
void UserFilesPage::leave() {
    for (int i = 0; i < 2; ++i) {
        sendLineCommand(ctx, cmd::LiveStreamStop);
        ctx.flags.DelayDone = 0;
        ctx.timers[Timer26ShortPause].setEnabled(true);
        platform::waitUntilWithin("Delay50ms", ctx.timers[Timer26ShortPause].interval(),
                                  [&] { return ctx.flags.DelayDone != 0; });
    }
    menuac(ctx);
    hide();
    altkapat(ctx);
    ctx.screen.showSubMenu(ctx.screen.currentMenu());
    // Every way to this page read the ECU or loaded over its blocks (a LOAD leaves the
    // file's version code): the next page opener reads the ECU again.
    ctx.link.EcuSettingsRead = 0;
    platform::doEvents();
}

// YAPILANDIRMA, factory defaults: the default file of the ECU's version over the
// blocks just read, checked whole first, then the page in save mode.
void UserFilesPage::factoryDefaults() {
    if (readSettings(ctx) == SettingsRead::Failed)
        return;
    EcuBlocks &blocks = ctx.blocks;
    // The setup wizard's buttons Command68(0) and (1) are hidden here once that page
    // exists.

    const auto fileName = defaultFileName(blocks.VersionCode);
    if (!fileName) {
        platform::messageBox(own(ctx, ui::Msg::NoDefaultFile).arg(blocks.VersionCode));
        return;
    }
    const QString path = platform::systemFile(*fileName);
    const auto fields = readFields(path);
    const auto check = fields ? checkDefaults(*fields, blocks.VersionCode, blocks) : DefaultsCheck{};
    if (!check.content) {
        platform::messageBox(own(ctx, ui::Msg::DefaultsUnsound).arg(shown(path)));
        return;
    }
    takeOverDefaults(blocks, *check.content);
    // The pages show the defaults; SettingsChanged is left as it was.
    tkonvert(ctx);
    for (const char *formatter : DefaultsFormatters)
        ctx.pages.format(QString::fromLatin1(formatter));

    // The defaults reach the ECU only through SAVE: the user files page opens in save
    // mode.
    ctx.pages.get<Frame1>().hide();
    altkapat(ctx);
    openForSaving();
}

void UserFilesPage::openForSaving() {
    for (auto *button : {Command25, Command26, Command27})
        button->setEnabled(true);
    menukapat(ctx);
    show();
    Command25->setEnabled(true);
    Command26->setEnabled(false);
    dosyaac();
}
