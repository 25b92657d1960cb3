/*
 * Builds the injection times page and runs its visits. The constructor lays out a title, a grid of
 * eight read-only number boxes with their captions, and an exit button. settingsRead shows or
 * hides the fourth injector's column from the ECU's configuration. open clears the boxes, swaps
 * the menus for the page, posts no job and starts the long stream unless it already runs. leave
 * restores the menus and posts the stream's stop.
 */
#include "shell/frame4.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Frame4::Frame4(Context &ctx) : Page(ctx, QStringLiteral("Frame4")) {
    setPanelColours(this);

    auto *layout = new QVBoxLayout(this);
    Label14 = named<QLabel>("Label14", QStringLiteral("INJECTION TIME"));
    Label14->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label14->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    Label14->setFont(titleFont);
    layout->addWidget(Label14);

    auto *grid = new QGridLayout;
    // Grid rows are petrol captions, petrol boxes, gas captions and gas boxes; column k is
    // injector k+1.
    for (int k = 0; k < 4; ++k) {
        auto *petrolLabel = Label4.add(k, new QLabel(QStringLiteral("PETROL INJ. %1").arg(k + 1)));
        auto *gasLabel = Label5.add(k, new QLabel(QStringLiteral("GAS INJ. %1").arg(k + 1)));
        for (QLabel *label : {petrolLabel, gasLabel})
            label->setAlignment(Qt::AlignCenter);
        grid->addWidget(petrolLabel, 0, k);
        grid->addWidget(gasLabel, 2, k);
        // Boxes are keyed by PetrolBox and GasBox, not by k: for k=3 the petrol box is Text1[12]
        // and the gas box is Text1[15], the keys settingsRead hides.
        auto *petrol = Text1.add(PetrolBox[k], new QLineEdit);
        auto *gas = Text1.add(GasBox[k], new QLineEdit);
        for (QLineEdit *box : {petrol, gas}) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->setAlignment(Qt::AlignCenter);
            setBackColour(box, colours::Black);
            setTextColour(box, colours::LightGreen);
        }
        grid->addWidget(petrol, 1, k);
        grid->addWidget(gas, 3, k);
    }
    layout->addLayout(grid);
    layout->addStretch(1);

    Command56 = named<QPushButton>("Command56", QStringLiteral("ÇIKIŞ"));
    Command56->setMinimumHeight(40);
    layout->addWidget(Command56, 0, Qt::AlignHCenter);
}

void Frame4::install() {
    ctx.pages.addOpener(QStringLiteral("InjectionTimes"), [this] { open(); });
    connect(Command56, &QPushButton::clicked, this, [this] { leave(); });
}

void Frame4::settingsRead() {
    const int order = int(ctx.blocks.ConfigBlock[58]);
    // Any value other than 4 or 8, for example 6, shows the fourth column; 4 or 8 hide its two
    // captions and two boxes.
    const bool fourCylinders = order != 4 && order != 8;
    for (QWidget *control : {static_cast<QWidget *>(Label4[3]), static_cast<QWidget *>(Text1[12]),
                             static_cast<QWidget *>(Label5[3]), static_cast<QWidget *>(Text1[15])})
        control->setVisible(fourCylinders);
}

void Frame4::open() {
    // What the boxes showed last may have come from another connection: the page's
    // first frame fills them.
    for (const auto &[box, control] : Text1.items())
        setBoxText(control, QString());
    // The page takes the window in place of the menus.
    show();
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuDiagnostics);
    // No job is posted: the frames just refresh the times. What the page before left
    // under way (the live data page's exit) ends first.
    postJob(ctx, JobNone);
    // Both tests are needed: in the live-stream mode with StreamStopped set, the stream is still
    // started again.
    if (ctx.link.RequestMode == ModeLiveStream && ctx.link.StreamStopped == 0)
        return;  // the long stream already runs
    startLiveStream(ctx);
    platform::doEvents();
}

void Frame4::leave() {
    hide();
    menuac(ctx);
    ctx.screen.showSubMenu(MenuDiagnostics);
    // The stop is posted on every exit, whichever page started the stream that is running.
    postJob(ctx, JobLiveStop);
}
