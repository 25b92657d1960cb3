#include "settings/userfilesactions.h"
#include "calibration/form2.h"
#include "link/commands.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/wait.h"
#include "settings/defaultsfile.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "settings/ecuwrite.h"
#include "settings/numberfile.h"
#include "settings/settingsfileio.h"
#include "settings/userfilespage.h"
#include "shell/form1.h"
#include "shell/mainmenu.h"
#include "shell/texts.h"
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

UserFilesPage &page(Context &ctx) { return *ctx.form1.userFilesPage(); }

// The four names in the order they are checked, each with the message of its level. A
// name that is empty or would lead out of the tree gets its level's message and stops
// the click.
bool namesAccepted(Context &ctx) {
    UserFilesPage &p = page(ctx);
    const struct {
        const QComboBox *combo;
        int text;
    } levels[] = {{p.Combo1, 1}, {p.Combo2, 2}, {p.Combo10, 60}, {p.Combo3, 3}};
    for (const auto &level : levels)
        if (!isAcceptableName(level.combo->currentText())) {
            platform::messageBox(ctx.texts.LangText[level.text]);
            return false;
        }
    return true;
}

// The failure notice for a write refused before anything was sent.
void refusalNotice(Context &ctx) {
    ctx.flags.TransferFailed = 1;
    Form2 &form2 = ctx.form2;
    for (auto *button : {form2.Command1, form2.Command2, form2.Command3})
        button->hide();
    const auto &text = ctx.texts.LangText;
    form2.showNotice(text[46], text[47], text[48]);
}

QString shown(const QString &hostPath) { return QDir::toNativeSeparators(hostPath); }

void saveClicked(Context &ctx) {
    if (!namesAccepted(ctx))
        return;
    UserFilesPage &p = page(ctx);
    const UserFileNames names = p.takeNames();
    const auto &text = ctx.texts.LangText;
    switch (saveSettingsFile(ctx.blocks, ctx.link.ExtendedDataBlock, names)) {
    case SaveOutcome::Saved:
        break;
    case SaveOutcome::NotRead:
    case SaveOutcome::Unwritable:
        refusalNotice(ctx);
        p.Label7->setText(text[12]);
        return;
    case SaveOutcome::NoFolder:
        platform::messageBox(shown(userFilesFolder({names.level1, names.level2, names.level3})) +
                             QStringLiteral("\nThe folder cannot be made; nothing was saved."));
        return;
    case SaveOutcome::NotWritten:
        platform::messageBox(shown(userFilesFolder({names.level1, names.level2, names.level3})) +
                             QLatin1Char('/') + names.file +
                             QStringLiteral("\nThe file cannot be written; nothing was saved."));
        return;
    }
    platform::doEvents();
    platform::doEvents();
    benzkontrol(ctx);
    platform::doEvents();
    ecuyaz(ctx);
    if (ctx.flags.TransferFailed == 1)
        p.Label7->setText(text[11]);
}

void loadClicked(Context &ctx) {
    if (!namesAccepted(ctx))
        return;
    UserFilesPage &p = page(ctx);
    const UserFileNames names = p.takeNames();
    const QString path = loadFilePath(userFilesFolder({names.level1, names.level2, names.level3}),
                                      names.file, ctx.blocks.SemiEcu);
    switch (loadSettingsFile(ctx.blocks, ctx.blocks.SemiEcu, names)) {
    case LoadOutcome::Loaded:
        break;
    case LoadOutcome::Missing:
        platform::messageBox(shown(path) + QStringLiteral("\nThe file cannot be read; nothing was loaded."));
        return;
    case LoadOutcome::Unsound:
        platform::messageBox(shown(path) +
                             QStringLiteral("\nThe file is not a complete settings file; nothing was loaded."));
        return;
    }
    platform::doEvents();
    benzkontrol(ctx);
    platform::doEvents();
    ecuyaz(ctx);
    if (ctx.flags.TransferFailed == 1)
        p.Label7->setText(ctx.texts.LangText[12]);
}

// PROGRAMLAMA, ECU to file.
void ecuToFileClicked(Context &ctx) {
    benzkontrol(ctx);
    ecuoku(ctx);
    menukapat(ctx);
    page(ctx).dosyaac();
    page(ctx).Command26->setEnabled(false);
    page(ctx).Command25->setEnabled(true);
}

// PROGRAMLAMA, file to ECU. The petrol switch comes first here too: it tells the block
// size, and a read that assumed the short block would leave the enrichment words
// unknown for the write that follows a LOAD.
void fileToEcuClicked(Context &ctx) {
    benzkontrol(ctx);
    ecuoku(ctx);
    menukapat(ctx);
    page(ctx).Command25->setEnabled(false);
    page(ctx).Command26->setEnabled(true);
    page(ctx).dosyaac();
}

// ÇIKIŞ of the page.
void exitClicked(Context &ctx) {
    for (int i = 0; i < 2; ++i) {
        writeCommand(ctx, cmd::LiveStreamStop);
        ctx.flags.DelayDone = 0;
        ctx.timers[Timer26ShortPause].setEnabled(true);
        platform::waitUntil("Delay50ms", [&] { return ctx.flags.DelayDone != 0; });
    }
    menuac(ctx);
    page(ctx).hide();
    ctx.menu.altkapat();
    ctx.menu.showSubMenu(ctx.menu.CurrentMenu);
    // Every way to this page read the ECU or loaded over its blocks (a LOAD leaves the
    // file's version code): the next page opener reads the ECU again.
    ctx.blocks.EcuSettingsRead = 0;
    platform::doEvents();
}

// YAPILANDIRMA, factory defaults: the default file of the ECU's version over the
// blocks just read, checked whole first, then the page in save mode.
void defaultsClicked(Context &ctx) {
    benzkontrol(ctx);
    ecuoku(ctx);
    if (ctx.flags.TransferFailed == 1)
        return;
    EcuBlocks &blocks = ctx.blocks;
    blocks.EcuSettingsRead = 1;
    for (const char *name : {"Command68(0)", "Command68(1)"})
        if (auto *button = ctx.form1.findChild<QWidget *>(QLatin1String(name)))
            button->hide();

    const auto fileName = defaultFileName(blocks.VersionCode);
    if (!fileName) {
        platform::messageBox(QStringLiteral("No default file serves version code %1; nothing was changed.")
                                 .arg(blocks.VersionCode));
        return;
    }
    const QString path = platform::systemFile(*fileName);
    const auto fields = readFields(path);
    const auto check = fields ? checkDefaults(*fields, blocks.VersionCode, blocks) : DefaultsCheck{};
    if (!check.content) {
        platform::messageBox(shown(path) + QStringLiteral("\nThe default file is missing or not sound; nothing was changed."));
        return;
    }
    takeOverDefaults(blocks, *check.content);
    tkonvert(blocks);

    if (auto *frame1 = ctx.form1.findChild<QWidget *>(QStringLiteral("Frame1")))
        frame1->hide();
    menukapat(ctx);
    UserFilesPage &p = page(ctx);
    for (auto *button : {p.Command25, p.Command26, p.Command27})
        button->setEnabled(true);
    ctx.menu.altkapat();
    p.show();
    p.Command25->setEnabled(true);
    p.Command26->setEnabled(false);
    p.dosyaac();
}

}  // namespace

void installUserFiles(Context &ctx) {
    UserFilesPage &p = page(ctx);
    QObject::connect(p.Command25, &QPushButton::clicked, &p, [&ctx] { saveClicked(ctx); });
    QObject::connect(p.Command26, &QPushButton::clicked, &p, [&ctx] { loadClicked(ctx); });
    QObject::connect(p.Command27, &QPushButton::clicked, &p, [&ctx] { exitClicked(ctx); });
    MainMenu &menu = ctx.menu;
    QObject::connect(menu.Command48, &QPushButton::clicked, &p, [&ctx] { ecuToFileClicked(ctx); });
    QObject::connect(menu.Command7, &QPushButton::clicked, &p, [&ctx] { fileToEcuClicked(ctx); });
    QObject::connect(menu.Command24, &QPushButton::clicked, &p, [&ctx] { defaultsClicked(ctx); });
    for (auto *button : {menu.Command48, menu.Command7, menu.Command24})
        button->setEnabled(true);
}
