#include "shell/frame12.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livevalues.h"
#include "link/petrolswitch.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "platform/installroot.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "shell/frame4.h"
#include "shell/livedisplay.h"
#include "shell/livepagejobs.h"
#include "ui/picturebox.h"
#include "ui/plotscale.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include "ui/petrolnottold.h"
#include "ui/screen.h"
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

struct BoxCaption {
    int box;
    const char *caption;
};

// Top to bottom as the page shows them.
constexpr BoxCaption Boxes[] = {
    {6, "State2"}, {16, "State1"}, {11, "Tip-in"},  {15, "R.T.P"},  {12, "Tip-out"},
    {0, "RPM"},    {1, "TonP."},   {2, "TonG."},    {3, "MAP"},     {4, "P1"},
    {5, "DeltaP"}, {7, "Twater"},  {8, "Tgas"},     {9, "Vbatt"},   {10, "Nozul "},
};

constexpr int PaneWidth = 395;
constexpr int PaneHeight = 306;
constexpr int ScaleBelowPicture = 8;  // pixels of the page

const QString GraphPicture = QStringLiteral("graf.bmp");    // in SYSTEM FILES
const QString NozzlePicture = QStringLiteral("graf2.bmp");

// Label indices of each pane: the title, then the scale labels from the top.
struct PaneLabels {
    bool label25;
    int title;
    int scale[7];
};
constexpr PaneLabels PaneLabelIndex[5] = {
    {},
    {true, 0, {1, 2, 3, 4, 5, 6, 7}},
    {false, 0, {1, 2, 3, 4, 5, 6, 7}},
    {true, 21, {20, 19, 18, 17, 16, 15, 14}},
    {false, 21, {20, 19, 18, 17, 16, 15, 14}},
};

}  // namespace

Frame12::Frame12(Context &ctx) : Page(ctx, QStringLiteral("Frame12")) {
    setPanelColours(this);

    // The value boxes at the left with the page's buttons at the foot of their column,
    // and the four panes beside them: with no row of buttons under them the panes have
    // the page's whole height, and the boxes' column takes the width the panes leave,
    // so no band of empty page stands beside them. On a window larger than the panes'
    // own size the page's contents keep theirs, the room left over right of and below
    // them.
    auto *page = new QVBoxLayout(this);
    auto *contents = new QHBoxLayout;
    page->addLayout(contents, 0);
    page->addStretch(1);

    auto *left = new QVBoxLayout;
    auto *boxes = new QGridLayout;
    // Close rows: the opener shows the page while the main row still stands above it,
    // and the boxes with the access code's two and the buttons must fit beneath the row
    // or the window would grow.
    boxes->setVerticalSpacing(3);
    int row = 0;
    for (const BoxCaption &b : Boxes) {
        auto *label = Label23.add(b.box, new QLabel(QString::fromUtf8(b.caption)));
        // The width the panes leave goes to the boxes, up to a width that still reads as a
        // column of numbers; the captions keep theirs.
        label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto *box = Text6.add(b.box, new QLineEdit);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignCenter);
        box->setMinimumWidth(110);
        box->setMaximumWidth(180);
        setReadableColours(box, colours::Black, colours::LightGreen);
        box->installEventFilter(this);
        boxes->addWidget(label, row, 0);
        boxes->addWidget(box, row, 1);
        ++row;
    }
    left->addLayout(boxes);
    // The status words, each with its caption, are for those who know the access code.
    for (int box : {6, 16}) {
        Text6[box]->hide();
        Label23[box]->hide();
    }
    left->addStretch(1);
    Command54 = named<QPushButton>("Command54", QStringLiteral("BENZIN"));
    Command67 = named<QPushButton>("Command67", QStringLiteral("KAYDET"));
    Command58 = named<QPushButton>("Command58", QStringLiteral("ÇIKIŞ"));
    setButtonColour(Command54, colours::LightRed);
    for (auto *button : {Command54, Command67, Command58}) {
        button->setMinimumHeight(40);
        left->addWidget(button);
    }
    contents->addLayout(left, 1);

    auto *panes = new QGridLayout;
    Picture1 = named<PictureBox>("Picture1", PaneWidth, PaneHeight);
    Picture3 = named<PictureBox>("Picture3", PaneWidth, PaneHeight);
    Picture4 = named<PictureBox>("Picture4", PaneWidth, PaneHeight);
    Picture5 = named<PictureBox>("Picture5", PaneWidth, PaneHeight);
    for (int p = 1; p <= 4; ++p) {
        const PaneLabels &index = PaneLabelIndex[p];
        ControlArray<QLabel> &labels = index.label25 ? Label25 : Label26;
        auto *cell = new QGridLayout;
        cell->setSpacing(0);
        auto *title = labels.add(index.title, new QLabel);
        // The trace's hue, in a shade that reads on the page.
        setCaptionColour(title, paneColour(p));
        cell->addWidget(title, 0, 0, 1, 2);
        // The scale reaches a little below the picture, so that a caption at the zero
        // line near its bottom edge can stand centred on it.
        auto *scale = new PlotScale(panePicture(p), PlotScale::Axis::Vertical);
        scale->setMinimumWidth(40);
        scales_[p] = scale;
        for (int k = 0; k < 7; ++k) {
            auto *caption = labels.add(index.scale[k], new QLabel);
            scale->add(0, caption);
        }
        cell->addWidget(scale, 1, 0, 2, 1);
        // Against its scale and under its title, at most at its own size.
        panePicture(p)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        panePicture(p)->setWidthFollowsHeight();
        panePicture(p)->setMaximumSize(PaneWidth, PaneHeight);
        cell->addWidget(panePicture(p), 1, 1);
        cell->addItem(new QSpacerItem(0, ScaleBelowPicture, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1);
        panes->addLayout(cell, (p - 1) / 2, (p - 1) % 2);
    }
    contents->addLayout(panes, 0);
    contents->addStretch(0);  // what the boxes' column cannot take
}

void Frame12::showFuelButton(bool onPetrol, const QString &caption) {
    FuelButtonOnPetrol = onPetrol;
    if (Command54->text() != caption)
        Command54->setText(caption);
    setButtonColour(Command54, onPetrol ? colours::LightRed : colours::LightGreen);
}

PictureBox *Frame12::panePicture(int pane) const {
    switch (pane) {
    case 1: return Picture1;
    case 2: return Picture3;
    case 3: return Picture4;
    case 4: return Picture5;
    default: return nullptr;
    }
}

QLabel *Frame12::paneTitle(int pane) const {
    const PaneLabels &index = PaneLabelIndex[pane];
    return (index.label25 ? Label25 : Label26)[index.title];
}

QLabel *Frame12::paneScaleLabel(int pane, int k) const {
    const PaneLabels &index = PaneLabelIndex[pane];
    return (index.label25 ? Label25 : Label26)[index.scale[k - 1]];
}

QColor Frame12::paneColour(int pane) {
    switch (pane) {
    case 1: return colours::LightRed;
    case 2: return colours::Yellow;
    case 3: return colours::White;
    default: return colours::LightCyan;
    }
}

void Frame12::valueBoxDoubleClicked(int box) {
    const PaneClick click = clickValueBox(graphs, box);
    switch (click.action) {
    case PaneClick::StatusWindow:
        ctx.pages.open(QStringLiteral("StatusWindow"));
        break;
    case PaneClick::Assigned:
        showValueGround(box, backColour(Text6[box]));
        setUpPane(click.pane);
        break;
    case PaneClick::Released:
        showValueGround(box, backColour(Text6[box]));
        releasePane(click.pane);
        break;
    case PaneClick::Nothing:
        break;
    }
}

void Frame12::showValueGround(int box, const QColor &ground) {
    const int pane = box < int(graphs.ChannelPane.size()) ? graphs.ChannelPane[box] : 0;
    setReadableColours(Text6[box], ground, pane != 0 ? paneColour(pane) : colours::LightGreen);
}

void Frame12::setUpPane(int pane) {
    PaneScale scale;
    if (!paneScaleFor(graphs.PaneChannel[pane], scale))
        return;
    if (scale.nozzleBackground) {
        panePicture(pane)->loadPicture(platform::systemFile(NozzlePicture));
        panePicture(pane)->setDrawWidth(3);
    }
    paneTitle(pane)->setText(scale.title);
    for (int k = 1; k <= 7; ++k) {
        paneScaleLabel(pane, k)->setText(scale.labels[k - 1]);
        scales_[pane]->moveCaption(paneScaleLabel(pane, k), scale.rows[k - 1]);
    }
}

void Frame12::releasePane(int pane) {
    panePicture(pane)->loadPicture(platform::systemFile(GraphPicture));
    panePicture(pane)->setDrawWidth(2);
    paneTitle(pane)->setText(QStringLiteral(" "));
    for (int k = 1; k <= 7; ++k)
        paneScaleLabel(pane, k)->setText(QStringLiteral(" "));
}

bool Frame12::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (const auto &[box, control] : Text6.items()) {
            if (control == watched) {
                valueBoxDoubleClicked(box);
                return true;
            }
        }
    }
    return Page::eventFilter(watched, event);
}

void Frame12::install() {
    ctx.pages.addOpener(QStringLiteral("LiveData"), [this] { open(); });
    connect(Command54, &QPushButton::clicked, this, [this] { fuelSwitchClicked(); });
    connect(Command58, &QPushButton::clicked, this, [this] { leave(); });
    connect(Command67, &QPushButton::clicked, this, [this] { startDataLog(ctx, dataLog); });
    installLivePageJobs(ctx, *this);
    installDataLog(ctx, dataLog);
    // What a long frame shows: the boxes of both live pages, then, unless a job ended
    // the frame, a column of the graphs.
    Frame4 &times = ctx.pages.get<Frame4>();
    ctx.engine.addDisplay(Branch::Long,
                          {[this, &times](const LiveFrame &) {
                               displayLongFrame(ctx, *this, times);
                               freeFuelButtonUnlessSwitching();
                           },
                           [this] { drawGraphSegment(*this, ctx.live); }});
}

void Frame12::settingsRead() {
    const EcuBlocks &blocks = ctx.blocks;
    const bool battery = blocks.VersionCode < 60;
    const bool enrichment = !battery && int(blocks.DataBlock[11]) == 440;
    Text6[9]->setVisible(battery || enrichment);
    Label23[9]->setVisible(battery || enrichment);
    if (battery)
        Label23[9]->setText(QStringLiteral("Vbatt"));
    else if (enrichment)
        Label23[9]->setText(QStringLiteral("Zen.%"));
}

void Frame12::open() {
    // The ECU to petrol with its stream stopped, and its settings read once a connection.
    ctx.jobs.KeepAliveCount = 0;
    if (!benzkontrol(ctx))
        return;
    if (readSettingsUnlessRead(ctx, PetrolSwitch::AlreadyDone) == SettingsRead::Failed)
        return;
    ctx.jobs.KeepAliveCount = 0;
    tkonvert(ctx.blocks);
    // A switch the last visit left greyed is long over, and what the boxes and graphs
    // showed then may have come from another connection: the page's first frame fills
    // them.
    Command54->setEnabled(true);
    GasSwitchSent = false;
    for (const auto &[box, control] : Text6.items()) {
        setBoxText(control, QString());
        setBackColour(control, colours::Black);
    }
    restartTraces(graphs);
    for (int pane = 1; pane <= 4; ++pane)
        panePicture(pane)->clear();
    // The page takes the window in place of the menus.
    show();
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuDiagnostics);
    // No job is posted: each frame of the long stream just refreshes the page.
    postJob(ctx, JobNone);
    startLiveStream(ctx);
}

void Frame12::leave(StreamEnd streamEnd) {
    closeDataLog(dataLog);
    // Back to the diagnostics menu.
    hide();
    menuac(ctx);
    ctx.screen.showSubMenu(MenuDiagnostics);
    // The page's stop takes over what the page left under way (a fuel switch, the data
    // log's stream stop). With the ECU's switch on gas the stream just stops.
    const bool gasSwitchSent = GasSwitchSent;
    if (ctx.live.EcuStateBits[2] == 1) {
        ctx.jobs.JobCode = JobLiveStop;
    } else {
        // Back to petrol and the injector channels restored before the stream stops; a
        // switch to petrol already sent goes on from its release.
        if (ctx.jobs.JobCode != JobLivePetrolRelease)
            ctx.jobs.JobCode = JobLivePetrol;
        ctx.jobs.LiveExitPending = 1;
    }
    // Not heard, an engine the fuel button took to gas may run on it still, even when
    // the switch back went out on the way.
    if (!sequenceHeard(ctx, streamEnd) && gasSwitchSent)
        tellPetrolNotTold(ctx);
    GasSwitchSent = false;
}

void Frame12::fuelSwitchClicked() {
    Command54->setEnabled(false);
    switchAsked_ = true;
    awaitSequenceEnd(ctx);
    switchAsked_ = false;
    saveJobToResume(ctx.jobs);
    ctx.jobs.JobCode = FuelButtonOnPetrol ? JobLiveGasEnter : JobLivePetrol;
}

void Frame12::uncoverStatusBoxes() {
    for (int box : {6, 16}) {
        Text6[box]->show();
        Label23[box]->show();
    }
}

void Frame12::freeFuelButtonUnlessSwitching() {
    // The switch's own jobs free the button as they go out; a switch that ended without
    // them (dropped when no frame came for it, or by a lost link) frees it with the
    // first frame after.
    if (!Command54->isEnabled() && !switchAsked_ && !isLiveSwitchJob(ctx.jobs.JobCode))
        Command54->setEnabled(true);
}
