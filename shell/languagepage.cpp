/*
 * Builds the Frame34 page on a grid. Row 0 holds the "Language" caption and Combo5, row 1 holds
 * the masked Text11 and Command59, and Command19 sits alone in row 3. install registers the
 * "LanguagePage" opener and connects the three controls. open and leave swap the page with the
 * menu and the tools submenu. The combo hands the user's choice to languageClicked, and Command59
 * checks the access code against the setting file.
 */
#include "shell/languagepage.h"
#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "platform/wait.h"
#include "shell/accesscode.h"
#include "shell/frame12.h"
#include "shell/languages.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

LanguagePage::LanguagePage(Context &ctx) : Page(ctx, QStringLiteral("Frame34")) {
    setPanelColours(this);

    auto *layout = new QGridLayout(this);
    auto *caption = Label21.add(2, new QLabel(QStringLiteral("Language")));
    Combo5 = named<QComboBox>("Combo5");
    Combo5->setMinimumWidth(240);
    layout->addWidget(caption, 0, 0, Qt::AlignRight);
    layout->addWidget(Combo5, 0, 1, Qt::AlignLeft);
    Text11 = named<QLineEdit>("Text11");
    Text11->setEchoMode(QLineEdit::Password);
    Text11->setMaximumWidth(240);
    Command59 = named<QPushButton>("Command59", QStringLiteral("KAYDET"));
    layout->addWidget(Text11, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Command59, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    Command19 = named<QPushButton>("Command19");
    Command19->setMinimumHeight(40);
    // The stretching empty row 2 pushes Command19 to the bottom, and the stretching column 2 keeps
    // the entry and the combo at their own widths on the left.
    layout->setRowStretch(2, 1);
    layout->addWidget(Command19, 3, 0, 1, 3, Qt::AlignHCenter);
    layout->setColumnStretch(2, 1);
}

void LanguagePage::install() {
    ctx.pages.addOpener(QStringLiteral("LanguagePage"), [this] { open(); });
    connect(Command19, &QPushButton::clicked, this, [this] { leave(); });
    connect(Command59, &QPushButton::clicked, this, [this] { accessCodeEntered(); });
    // activated fires only on a user choice, not on setCurrentIndex. The selection made at
    // start-up therefore reaches chooseLanguage directly and shows no message box.
    connect(Combo5, &QComboBox::activated, this,
            [this](int position) { languageClicked(ctx, position); });
}

void LanguagePage::open() {
    show();
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuTools);
}

void LanguagePage::leave() {
    hide();
    menuac(ctx);
    ctx.screen.showSubMenu(MenuTools);
}

void LanguagePage::accessCodeEntered() {
    const bool accepted = accesscode::matches(Text11->text(), accesscode::settingFile());
    // The entry is emptied before the result is used, so neither a right nor a wrong code stays on
    // screen.
    Text11->clear();
    if (accepted) {
        Frame11 &panel = ctx.pages.get<Frame11>();
        // Uncovering the rows only changes the panels already built, so the effect lasts for the
        // rest of the run.
        panel.frame25->uncoverLowerRows();
        panel.frame18->uncoverLowerRows();
        ctx.pages.get<Frame12>().uncoverStatusBoxes();
    }
    platform::doEvents();
}
