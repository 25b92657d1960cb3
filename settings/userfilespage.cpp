/*
 * Builds the User files page: four editable lists for the three folder levels and the settings
 * file, SAVE, LOAD, the exit and a status line, laid out in one grid. A lower list refills from
 * disk only when it drops down. At that moment it copies the level above into the page's fields,
 * so each list reads the levels as they stood when the lists above last dropped down. dosyaac
 * shows the page with the kept names, and takeNames stores what was typed for the next visit.
 */
#include "settings/userfilespage.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/screen.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

void DropDownCombo::showPopup() {
    // The signal is emitted before the popup opens, so the connected slot fills the list the popup
    // then shows.
    emit droppingDown();
    QComboBox::showPopup();
}

void DropDownCombo::clearAll() {
    clear();
    clearEditText();
}

namespace {
DropDownCombo *levelCombo(const char *name) {
    auto *combo = named<DropDownCombo>(name);
    combo->setEditable(true);
    // Typed text is never added to the list, so only real folder entries appear in it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // the text is what was typed
    combo->setMinimumWidth(260);
    return combo;
}
}  // namespace

UserFilesPage::UserFilesPage(Context &ctx) : Page(ctx, QStringLiteral("Frame2")) {
    setPanelColours(this);
    Combo1 = levelCombo("Combo1");
    Combo2 = levelCombo("Combo2");
    Combo10 = levelCombo("Combo10");
    Combo3 = levelCombo("Combo3");
    Command25 = named<QPushButton>("Command25", QStringLiteral("SAVE"));
    Command26 = named<QPushButton>("Command26", QStringLiteral("LOAD"));
    Command27 = named<QPushButton>("Command27", QStringLiteral("ÇIKIŞ"));
    Label7 = named<QLabel>("Label7");

    auto *grid = new QGridLayout(this);
    const struct {
        int label;
        const char *caption;
        DropDownCombo *combo;
    } rows[] = {{0, ":DF:", Combo1}, {1, "DF:", Combo2}, {3, "ER:", Combo10}, {2, "DOSY:", Combo3}};
    int row = 0;
    for (const auto &r : rows) {
        grid->addWidget(Label1.add(r.label, new QLabel(QLatin1String(r.caption))), row, 0);
        grid->addWidget(r.combo, row++, 1, 1, 3);
    }
    grid->addWidget(Command25, row, 1);
    grid->addWidget(Command26, row, 2);
    grid->addWidget(Command27, row++, 3);
    grid->addWidget(Label7, row, 0, 1, 4);

    // Choosing a level-1 folder empties the levels below; each fills again when it
    // drops down, from the levels above as they read at that moment.
    connect(Combo1, &QComboBox::activated, this, [this] {
        // A new level-1 choice makes the lists below stale, so their lists and texts are emptied.
        for (auto *combo : {Combo2, Combo10, Combo3})
            combo->clearAll();
        update();
    });
    connect(Combo2, &DropDownCombo::droppingDown, this, [this] {
        for (auto *combo : {Combo2, Combo10, Combo3})
            combo->clearAll();
        // Level1Folder is set only here; the level-3 and file lists use it as it stood at this
        // drop-down.
        Level1Folder = Combo1->currentText();
        listLevel(Combo2, {Level1Folder});
    });
    connect(Combo10, &DropDownCombo::droppingDown, this, [this] {
        for (auto *combo : {Combo10, Combo3})
            combo->clearAll();
        Level2Folder = Combo2->currentText();
        listLevel(Combo10, {Level1Folder, Level2Folder});
    });
    connect(Combo3, &DropDownCombo::droppingDown, this, [this] {
        Combo3->clearAll();
        Level3Folder = Combo10->currentText();
        const QStringList levels{Level1Folder, Level2Folder, Level3Folder};
        // If any level is not acceptable, the file list stays empty rather than reading a folder
        // outside the tree.
        for (const QString &level : levels)
            if (!isAcceptableName(level))
                return;
        for (const QString &name : settingsFileNames(userFilesFolder(levels), this->ctx.blocks.SemiEcu)) {
            Combo3->addItem(name);
            Combo3->clearEditText();  // adding items leaves the text alone
            platform::doEvents();
        }
    });
}

void UserFilesPage::listLevel(DropDownCombo *combo, const QStringList &levels) {
    // A level typed outside the tree lists nothing, as a missing folder does.
    for (const QString &level : levels)
        if (!isAcceptableName(level))
            return;
    for (const QString &entry : folderEntries(userFilesFolder(levels))) {
        combo->addItem(entry);
        combo->clearEditText();  // adding items leaves the text alone
        platform::doEvents();
    }
    // A blank entry is appended after the folder's entries, and the edit text is cleared again
    // after that add.
    combo->addItem(QString());
    combo->clearEditText();
    update();
}

void UserFilesPage::dosyaac() {
    Label7->clear();
    // The PROGRAMLAMA sub-menu gives way to the page.
    ctx.screen.hideSubMenu(MenuProgramming);
    show();
    const QString texts[] = {Level1Folder, Level2Folder, Level3Folder, SettingsFileName};
    DropDownCombo *combos[] = {Combo1, Combo2, Combo10, Combo3};
    for (int i = 0; i < 4; ++i) {
        // The list and text are cleared first, then each text gets its kept name, so a visit
        // starts from the last names used.
        combos[i]->clearAll();
        combos[i]->setEditText(texts[i]);
    }
    for (const QString &entry : folderEntries(userFilesFolder())) {
        Combo1->addItem(entry);
        // Each add puts the kept level-1 name back into the edit text.
        Combo1->setEditText(Level1Folder);  // adding items leaves the text alone
        platform::doEvents();
    }
}

UserFileNames UserFilesPage::takeNames() {
    // The current texts are what was typed or chosen; storing them keeps the names for the next
    // visit.
    Level1Folder = Combo1->currentText();
    Level2Folder = Combo2->currentText();
    Level3Folder = Combo10->currentText();
    SettingsFileName = Combo3->currentText();
    return {Level1Folder, Level2Folder, Level3Folder, SettingsFileName};
}
