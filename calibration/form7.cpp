#include "calibration/form7.h"
#include "calibration/calibrationstate.h"
#include "calibration/calibrationstream.h"
#include "calibration/frame11.h"
#include "calibration/enrichplot.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livevalues.h"
#include "link/sequences.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "settings/lambdasignal.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include "ui/petrolnottold.h"
#include "ui/picturebox.h"
#include "ui/plotscale.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <vector>

namespace {

const QString CurvePicture = QStringLiteral("enrich.bmp");    // in SYSTEM FILES
const QString PlotPicture = QStringLiteral("devir.bmp");

constexpr int CurveWidth = 920, CurveHeight = 106;
constexpr int PlotWidth = 720, PlotHeight = 356;
// The percent bar long enough to drag by hand: over a pixel a percent.
constexpr int PercentBarLeast = 160;
// The entry's boxes and its OK hold at most "-50": narrow enough for the column beside
// the plot.
constexpr int EditBoxWidth = 50;

const QString Cursor = QStringLiteral("Line4");
const QString VerticalHair = QStringLiteral("Line3");
const QString HorizontalHair = QStringLiteral("Line2");
// The cursor and the cross-hair on the white pictures: black shows on white, on the
// grid's greys and beside the curve's blue and red.
const QColor LineColour = colours::Black;

QLineEdit *box(bool readOnly, int width = 70) {
    auto *b = new QLineEdit;
    b->setAlignment(Qt::AlignCenter);
    b->setFixedWidth(width);
    if (readOnly) {
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    return b;
}

QString wholeText(double value) { return platform::numberText(platform::roundHalfEven(value)); }

}  // namespace

Form7::Form7(Context &ctx) : Page(ctx, QStringLiteral("Form7"), Kind::Window) {
    setWindowTitle(QStringLiteral("VELNOR"));
    auto *layout = new QVBoxLayout(this);

    // The curve with its ms captions under their points. Both pictures show at their own
    // size, which the window has room for on a 1024 x 700 screen: a grid line scaled
    // down can fall between the pixels shown.
    Picture1 = named<PictureBox>("Picture1", CurveWidth, CurveHeight);
    Picture1->setFixedSize(CurveWidth, CurveHeight);
    layout->addWidget(Picture1);
    auto *msScale = new PlotScale(Picture1, PlotScale::Axis::Horizontal);
    for (int k = 0; k <= 4; ++k)
        msScale->add(enrichCursorX(5.0f * k), Label2.add(k, new QLabel(QString::number(5 * k))));
    msScale->add(enrichCursorX(24), Label2.add(6, new QLabel(QStringLiteral("TonP."))));
    layout->addWidget(msScale);

    auto *middle = new QHBoxLayout;
    // The operating-point plot: its three y axes, the speed scale and the legend, each
    // caption beside the grid line of its value.
    auto *plotArea = new QGridLayout;
    Picture2 = named<PictureBox>("Picture2", PlotWidth, PlotHeight);
    Picture2->setFixedSize(PlotWidth, PlotHeight);
    struct AxisCaption {
        const char *text;
        double row;
    };
    const std::vector<AxisCaption> axes[3] = {
        {{"25", petrolTimeRow(25)}, {"20", petrolTimeRow(20)}, {"15", petrolTimeRow(15)},
         {"10", petrolTimeRow(10)}, {"5", petrolTimeRow(5)}},
        {{"1500", pressureRow(1500)}, {"1000", pressureRow(1000)}, {"500", pressureRow(500)}},
        {{"800", pressureRow(800)}, {"400", pressureRow(400)}, {"0", pressureRow(0)}}};
    for (int axis = 0; axis < 3; ++axis) {
        auto *frame = Frame2.add(axis, new QGroupBox);
        auto *scale = new PlotScale(Picture2, PlotScale::Axis::Vertical);
        for (size_t k = 0; k < axes[axis].size(); ++k) {
            auto *label = new QLabel(QString::fromLatin1(axes[axis][k].text));
            if (axis == 0)
                Label4.add(int(k), label);
            scale->add(int(platform::roundHalfEven(axes[axis][k].row)), label);
        }
        auto *inFrame = new QVBoxLayout(frame);
        inFrame->setContentsMargins(0, 0, 0, 0);
        inFrame->addWidget(scale);
        plotArea->addWidget(frame, 0, axis, 2, 1);  // room for a caption at the bottom row
    }
    // The axes hidden at start keep their places: ticking one shows it beside the plot
    // without moving the plot.
    for (int axis : {1, 2}) {
        QSizePolicy policy = Frame2[axis]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        Frame2[axis]->setSizePolicy(policy);
        Frame2[axis]->hide();
    }
    plotArea->addWidget(Picture2, 0, 3);
    auto *rpmScale = new PlotScale(Picture2, PlotScale::Axis::Horizontal);
    for (int k = 7; k <= 12; ++k)
        rpmScale->add(int(rpmColumn(1000 * (k - 6))), Label2.add(k, new QLabel(QString::number(10 * (k - 6)))));
    rpmScale->add(int(rpmColumn(6800)), Label2.add(5, new QLabel(QStringLiteral("RPM x100"))));
    plotArea->addWidget(rpmScale, 1, 3);
    auto *legend = new QHBoxLayout;
    const std::pair<const char *, QColor> legendItems[] = {
        {"TonP. benzin", colours::LightRed}, {"TonP. gaz", colours::PlotGreen},
        {"MAP benzin", colours::Olive},      {"MAP gaz", colours::PlotOrange},
        {"DeltaP", colours::LightBlue}};
    for (int k = 0; k < 5; ++k) {
        auto *swatch = Label6.add(k, new QLabel);
        swatch->setFixedSize(12, 12);
        setBackColour(swatch, legendItems[k].second);
        legend->addWidget(swatch);
        legend->addWidget(Label5.add(k, new QLabel(QString::fromUtf8(legendItems[k].first))));
    }
    legend->addStretch(1);
    plotArea->addLayout(legend, 2, 3);
    // Below the plot, the live values.
    auto *live = new QGridLayout;
    const char *liveCaptions[] = {"RPM", "TonP.", "MAP", "DeltaP"};
    for (int k = 0; k < 4; ++k) {
        live->addWidget(new QLabel(QString::fromLatin1(liveCaptions[k])), 0, k);
        live->addWidget(Text1.add(k, box(true)), 1, k);
    }
    Text4 = box(true);
    Text4->setObjectName(QStringLiteral("Text4"));
    live->addWidget(new QLabel(QStringLiteral("%")), 0, 4);
    live->addWidget(Text4, 1, 4);
    live->setColumnStretch(5, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(plotArea);
    left->addLayout(live);
    left->addStretch(1);
    middle->addLayout(left);

    // Beside the plot and the live values: the switch, the speed limits, the plot's own
    // controls, the fuel button, the close, and the entry being edited, whose percent bar
    // takes the height left there.
    auto *side = new QVBoxLayout;
    Check2 = named<QCheckBox>("Check2", QStringLiteral("eneybil"));
    side->addWidget(Check2);
    auto *limits = new QGridLayout;
    Label3.add(7, new QLabel(QStringLiteral("RPM alt")));
    Label3.add(8, new QLabel(QStringLiteral("RPM üst")));
    Text3.add(0, box(false))->setText(QStringLiteral("0"));
    Text3.add(1, box(false))->setText(QStringLiteral("8000"));
    limits->addWidget(Label3[7], 0, 0);
    limits->addWidget(Text3[0], 0, 1);
    limits->addWidget(Label3[8], 1, 0);
    limits->addWidget(Text3[1], 1, 1);
    side->addLayout(limits);
    Check1.add(0, new QCheckBox(QStringLiteral("MAP")));
    Check1.add(1, new QCheckBox(QStringLiteral("DeltaP")));
    side->addWidget(Check1[0]);
    side->addWidget(Check1[1]);
    Command3 = named<QPushButton>("Command3", QStringLiteral("BAŞLA"));
    Command6 = named<QPushButton>("Command6", QStringLiteral("haritaları sil"));
    Command7 = named<QPushButton>("Command7", QStringLiteral("BENZIN"));
    setButtonColour(Command7, colours::LightRed);
    Command1 = named<QPushButton>("Command1", QStringLiteral("kapat"));
    for (QPushButton *button : {Command3, Command6, Command7, Command1})
        side->addWidget(button);

    // Its caption in two lines over its controls: the column beside the plot is
    // narrower than the caption, and the percent bar needs the column's height.
    Frame3 = named<QGroupBox>("Frame3");
    auto *edit = new QGridLayout(Frame3);
    auto *frame3Caption = new QLabel(QStringLiteral("ZENGİNLEŞTİRME AYARLARI"));
    frame3Caption->setWordWrap(true);
    edit->addWidget(frame3Caption, 0, 0, 1, 3);
    HScroll1 = named<QScrollBar>("HScroll1", Qt::Horizontal);
    HScroll1->setRange(0, 25);
    HScroll1->setValue(10);
    edit->addWidget(HScroll1, 1, 0, 1, 3);
    for (int k = 0; k < 3; ++k)
        Text2.add(k, box(true, EditBoxWidth));
    Text2[0]->setText(QStringLiteral("10"));
    edit->addWidget(Text2[0], 2, 0, 1, 2);
    edit->addWidget(Text2[1], 2, 2);
    // The new percent, +50 at the top: the bar holds it negated, so that its top arrow,
    // under "+50%", raises it and its handle stands at the value's place on the scale.
    VScroll1 = named<QScrollBar>("VScroll1", Qt::Vertical);
    VScroll1->setRange(-50, 50);
    VScroll1->setValue(0);
    VScroll1->setMinimumHeight(PercentBarLeast);
    auto *percentScale = new QVBoxLayout;
    for (const auto &[index, text] : {std::pair{1, "+50%"}, std::pair{3, "0"}, std::pair{2, "-50%"}}) {
        if (index != 1)
            percentScale->addStretch(1);
        percentScale->addWidget(Label1.add(index, new QLabel(QString::fromLatin1(text))));
    }
    edit->addLayout(percentScale, 3, 0);
    edit->addWidget(VScroll1, 3, 1);
    auto *newPercent = new QVBoxLayout;
    Text2[2]->setText(QStringLiteral("0"));
    newPercent->addWidget(Text2[2]);
    Command2 = named<QPushButton>("Command2", QStringLiteral("OK"));
    Command2->setFixedWidth(EditBoxWidth);
    newPercent->addWidget(Command2);
    newPercent->addStretch(1);
    edit->addLayout(newPercent, 3, 2);
    edit->setRowStretch(3, 1);
    side->addWidget(Frame3, 1);
    middle->addLayout(side);
    layout->addLayout(middle);

    // The window's load: nothing edited, the lines parked.
    parkLines();
}

void Form7::install() {
    ctx.pages.addOpener(QStringLiteral("EnrichmentEditor"), [this] { open(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int index) { entryChosen(index); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) { percentChosen(-value); });
    connect(Command2, &QPushButton::clicked, this, [this] { okClicked(); });
    // A user's click only: the ECU's value shown by the opening changes nothing.
    connect(Check2, &QCheckBox::clicked, this, [this] { enableClicked(); });
    connect(Command3, &QPushButton::clicked, this, [this] { plotClicked(); });
    for (int item : {0, 1})
        connect(Check1[item], &QCheckBox::clicked, this, [this, item] { axisClicked(item); });
    connect(Command6, &QPushButton::clicked, this, [this] { clearPlotClicked(); });
    connect(Command7, &QPushButton::clicked, this, [this] { fuelClicked(); });
    connect(Command1, &QPushButton::clicked, this, [this] { closeClicked(); });
    ctx.pages.get<Frame11>().addFuelButton(Command7, false);
    ctx.engine.addJob(Branch::Short, JobEnrichPage, [this](const LiveFrame &) { return cursorFrame(); });
}

void Form7::settingsRead() {
    if (auto *opener = ctx.screen.mainWindow().findChild<QPushButton *>(QStringLiteral("Command21")))
        opener->setEnabled(ctx.link.ExtendedDataBlock == 1);
}

void Form7::showFuelButton(bool onPetrol) {
    FuelButtonOnPetrol = onPetrol;
    Frame11::showFuelLook(Command7, onPetrol, ctx.texts.LangText);
}

void Form7::open() {
    // Open already: the fitter's edits and the stream stay as they are.
    if (isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
        return;
    }
    // Read every time: the table shown is the one the ECU holds now.
    if (readSettings(ctx) == SettingsRead::Failed)
        return;
    // Only an ECU with the extended data block holds an enrichment table.
    if (ctx.link.ExtendedDataBlock != 1) {
        platform::doEvents();
        return;
    }
    // The option flags of the blocks just read tell whether a lambda sensor is there.
    ctx.cal.SamplingOn = 0;
    tkonvert(ctx.blocks);
    if (ctx.blocks.OptionFlags[LambdaConnectedFlag] == 0)
        platform::messageBox(QString(10, ' ') + ctx.texts.LangText[0] + QString(13, ' '), platform::Buttons::Ok,
                             QStringLiteral(" VELNOR "), platform::Icon::Exclamation);
    // Nothing to save yet; the table, its switch and its speed limits as the ECU has them.
    ctx.cal.CalibrationChanged = 0;
    ctx.cal.AutoPageInitialised = 0;
    enrich = readEnrichWords(ctx.blocks);
    Check2->setChecked(enrichEnabled(ctx.blocks));
    Text3[1]->setText(platform::numberText(enrich.EnrichRpmHigh));
    Text3[0]->setText(platform::numberText(enrich.EnrichRpmLow));
    // The plot button's caption in the fitter's language from the first opening on, as
    // its click sets it; plotting stays as the last visit left it.
    Command3->setText(RecordActive ? ctx.texts.StopCaption : ctx.texts.StartCaption);
    // A clean plot, and the curve of the table just read.
    Picture2->loadPicture(platform::systemFile(PlotPicture));
    engraf();
    // The scroll bars stay where the fitter left them.
    EnrichIndex = 10;
    Text2[0]->setText(QStringLiteral("10"));
    Text2[1]->setText(QString::number(enrichPercent(enrich.EnrichTable[10])));
    Text2[2]->setText(QStringLiteral("0"));
    EnrichStep = enrichRawOfPercent(0);
    // Every frame moves the cursor; no switch of another page is left over.
    startCalibrationStream(ctx);
    ctx.cal.Switches.clear();
    postJob(ctx, JobEnrichPage);
    show();
    platform::doEvents();
}

void Form7::engraf() {
    // The empty grid erases the old curve.
    Picture1->loadPicture(platform::systemFile(CurvePicture));
    // Lines between the entries, a dot on each.
    const auto points = enrichCurve(enrich.EnrichTable);
    Picture1->setDrawWidth(2);
    for (int i = 0; i + 1 < EnrichEntries; ++i)
        Picture1->drawLine(points[i].x(), points[i].y(), points[i + 1].x(), points[i + 1].y(), colours::LightBlue);
    Picture1->setDrawWidth(5);
    for (const QPoint &p : points)
        Picture1->setPoint(p.x(), p.y(), colours::LightRed);
    Picture1->setDrawWidth(1);
}

void Form7::entryChosen(int index) {
    EnrichIndex = index;
    Text2[0]->setText(QString::number(index));
    Text2[1]->setText(QString::number(enrichPercent(enrich.EnrichTable[index])));
}

void Form7::percentChosen(int percent) {
    Text2[2]->setText(QString::number(percent));
    EnrichStep = enrichRawOfPercent(percent);
}

void Form7::okClicked() {
    enrich.EnrichTable[EnrichIndex] = EnrichStep;
    engraf();
    EnrichDirty = 1;
}

void Form7::enableClicked() {
    ctx.blocks.DataBlock[EnrichEnableWord] = Check2->isChecked() ? EnrichOn : EnrichOff;
    EnrichDirty = 1;
}

void Form7::plotClicked() {
    if (!RecordActive) {
        RecordActive = true;
        Command3->setText(ctx.texts.StopCaption);
    } else {
        RecordActive = false;
        Command3->setText(ctx.texts.StartCaption);
        parkLines();
    }
}

void Form7::axisClicked(int item) { Frame2[item + 1]->setVisible(Check1[item]->isChecked()); }

void Form7::clearPlotClicked() {
    Picture2->loadPicture(platform::systemFile(PlotPicture));
    platform::doEvents();
}

void Form7::fuelClicked() {
    // The switch goes out on a frame of its own; the cursor resumes after it.
    ctx.pages.get<Frame11>().fuelSwitchClicked(Command7, FuelButtonOnPetrol);
}

FrameFlow Form7::cursorFrame() {
    const LiveValues &live = ctx.live;
    // The ECU's own enrichment and the frame's values.
    Text4->setText(ecuEnrichText(live, ctx.blocks.VersionCode));
    Text1[3]->setText(wholeText(double(live.GasPressure) - live.MapValue));
    Text1[0]->setText(platform::numberText(live.EngineRpm));
    Text1[1]->setText(platform::numberText(live.PetrolTime));
    Text1[2]->setText(wholeText(live.MapValue));
    const bool onPetrol = live.FuelStateBits[5] == 1;
    showFuelButton(onPetrol);
    const OperatingPoint point = operatingPoint(live);
    // The cursor marks the petrol time on the curve's scale.
    const int cursorX = enrichCursorX(live.PetrolTime);
    Picture1->moveLineShape(Cursor, QLine(cursorX, 0, cursorX, CurveHeight), LineColour);
    // Only while plotting: the cross-hair and the point's dots.
    if (RecordActive) {
        Picture2->moveLineShape(VerticalHair, QLine(point.xr, 0, point.xr, PlotHeight), LineColour);
        Picture2->moveLineShape(HorizontalHair, QLine(0, point.yt, PlotWidth, point.yt), LineColour);
        for (const PlotDot &dot :
             operatingPointDots(point, onPetrol, Check1[0]->isChecked(), Check1[1]->isChecked()))
            Picture2->setPoint(dot.at.x(), dot.at.y(), dot.colour);
    }
    return FrameFlow::Continue;
}

bool Form7::closeClicked() {
    if (closing_)
        return false;
    // The speed limits as typed, within their bounds; a changed limit is an edit too.
    const QString typedLow = Text3[0]->text();
    const QString typedHigh = Text3[1]->text();
    const EnrichLimits limits = checkEnrichLimits(typedLow, typedHigh, enrich.EnrichRpmLow, enrich.EnrichRpmHigh);
    Text3[1]->setText(platform::numberText(limits.EnrichRpmHigh));
    Text3[0]->setText(platform::numberText(limits.EnrichRpmLow));
    if (limits.EnrichRpmHigh != enrich.EnrichRpmHigh || limits.EnrichRpmLow != enrich.EnrichRpmLow)
        EnrichDirty = 1;
    enrich.EnrichRpmLow = limits.EnrichRpmLow;
    enrich.EnrichRpmHigh = limits.EnrichRpmHigh;
    // A refused limit keeps the editor open with its box light red, the upper one first.
    // The close may have come from the main window or a page's opener, far from the box:
    // the fitter is told which limit holds the editor and what it takes.
    const QColor normal = palette().color(QPalette::Base);
    if (limits.highRefused) {
        setBackColour(Text3[1], colours::LightRed);
        refuseClose(1, ui::Msg::EnrichHighRefused, typedHigh);
        return false;
    }
    setBackColour(Text3[1], normal);
    if (limits.lowRefused) {
        setBackColour(Text3[0], colours::LightRed);
        refuseClose(0, ui::Msg::EnrichLowRefused, typedLow);
        return false;
    }
    // The stream is the editor's: every page that would take it closes the editor first.
    setBackColour(Text3[0], normal);
    closing_ = true;
    ctx.pages.get<Frame11>().postExit();
    // The editor goes at once, as the calibration pages go, its edits kept whether or
    // not the ECU hears the exit: while the exit waits for the ECU the status line says
    // so (link/sequences.h). Not heard, the fitter must look at the car.
    if (EnrichDirty == 1) {
        writeEnrichWords(enrich, ctx.blocks);
        platform::doEvents();
        menukapat(ctx);
        altkapat(ctx);
        ctx.pages.open(QStringLiteral("UserFilesSave"));
        platform::doEvents();
        EnrichDirty = 0;
    }
    hide();
    if (!sequenceHeard(ctx))
        tellPetrolNotTold(ctx);
    closing_ = false;
    return true;
}

void Form7::refuseClose(int box, ui::Msg why, const QString &typed) {
    const int caption = box == 0 ? 7 : 8;
    platform::messageBox(ui::text(why, ctx.texts.LangIndex).arg(Label3[caption]->text().trimmed(), typed),
                         platform::Buttons::Ok, {}, platform::Icon::Exclamation);
    raise();
    activateWindow();
    Text3[box]->setFocus();
    Text3[box]->selectAll();
}

void Form7::closeEvent(QCloseEvent *event) {
    // The frame's close button takes Command1's path, after this event has returned.
    event->ignore();
    platform::later(this, [this] { closeClicked(); });
}

void Form7::parkLines() {
    Picture1->moveLineShape(Cursor, QLine(), LineColour);
    Picture2->moveLineShape(VerticalHair, QLine(), LineColour);
    Picture2->moveLineShape(HorizontalHair, QLine(), LineColour);
}
