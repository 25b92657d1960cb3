#include "calibration/frame13.h"
#include "calibration/calibrationstate.h"
#include "calibration/calibrationstream.h"
#include "calibration/frame11.h"
#include "calibration/gasmodel.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livevalues.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/picturebox.h"
#include "ui/plotscale.h"
#include "ui/pages.h"
#include "ui/petrolnottold.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int PlotWidth = 755;
constexpr int PlotHeight = 500;

const QString VerticalHair = QStringLiteral("Line13(0)");
const QString HorizontalHair = QStringLiteral("Line13(1)");

QLineEdit *readOut() {
    auto *box = new QLineEdit;
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(90);
    setBackColour(box, colours::Black);
    setTextColour(box, colours::LightGreen);
    return box;
}

QLabel *caption(const QString &text) {
    return new QLabel(text);
}

// The map's own grid: a line at each captioned petrol time and MAP, dim on black. Two
// pixels wide (the value's own and the one before it), as the points are: the page may
// show the map smaller than its own pixels, down to half, and a line of one pixel can
// fall between the pixels shown.
constexpr int GridMs[] = {20, 15, 10, 5, 0};
constexpr int GridMbar[] = {500, 1000, 1500};
const QColor MapGridLine{72, 72, 72};

QPixmap mapGrid() {
    QPixmap grid(PlotWidth, PlotHeight);
    grid.fill(colours::Black);
    QPainter painter(&grid);
    for (int ms : GridMs)
        painter.fillRect(0, int(mapPlotY(ms)) - 1, PlotWidth, 2, MapGridLine);
    for (int mbar : GridMbar)
        painter.fillRect(mapPlotX(mbar) - 1, 0, 2, PlotHeight, MapGridLine);
    return grid;
}

}  // namespace

Frame13::Frame13(Context &ctx) : Page(ctx, QStringLiteral("Frame13")) {
    setPanelColours(this);
    auto *layout = new QHBoxLayout(this);

    // The map on its own grid, with the design's axis captions at their values: ms up
    // the left side, mbar along the bottom.
    auto *plot = new QGridLayout;
    Picture2 = named<PictureBox>("Picture2", PlotWidth, PlotHeight);
    Picture2->showBackground(mapGrid());
    // Against its scales, whatever room the page leaves around it.
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Two pixels a point: the page may show the map smaller than its own pixels, and a
    // point of one pixel can fall between the pixels shown.
    Picture2->setDrawWidth(2);
    auto *msScale = new PlotScale(Picture2, PlotScale::Axis::Vertical);
    for (int ms : GridMs)
        msScale->add(int(mapPlotY(ms)), caption(QString::number(ms)));
    auto *mbarScale = new PlotScale(Picture2, PlotScale::Axis::Horizontal);
    for (int mbar : {100, 500, 1000, 1500})
        mbarScale->add(mapPlotX(mbar), caption(QString::number(mbar)));
    plot->addWidget(msScale, 0, 0, 2, 1);
    plot->addWidget(Picture2, 0, 1);
    plot->addWidget(mbarScale, 1, 1);
    layout->addLayout(plot, 1);

    auto *side = new QGridLayout;
    int row = 0;
    for (const auto &[index, text] : {std::pair{0, "TonP."}, std::pair{1, "MAP"}, std::pair{2, "RPM"}}) {
        side->addWidget(caption(QString::fromLatin1(text)), row, 0);
        side->addWidget(Text25.add(index, readOut()), row, 1);
        ++row;
    }
    Combo12 = named<QComboBox>("Combo12");
    Combo12->addItems({QStringLiteral("0 - 6000"), QStringLiteral("2500 - 3500")});
    Combo12->setCurrentIndex(0);
    side->addWidget(Combo12, row++, 0, 1, 2);
    Command35 = named<QPushButton>("Command35", QStringLiteral("BAŞLA"));
    Command51 = named<QPushButton>("Command51", QStringLiteral("BENZIN"));
    setButtonColour(Command51, colours::LightRed);
    side->addWidget(Command35, row++, 0, 1, 2);
    side->addWidget(Command51, row++, 0, 1, 2);

    // The arrows: the slope pair turns the gas line, the offset pair moves it up and down.
    Command45.add(0, new QPushButton(QStringLiteral("↺")));
    Command45.add(1, new QPushButton(QStringLiteral("↻")));
    Command47.add(0, new QPushButton(QStringLiteral("▲")));
    Command47.add(1, new QPushButton(QStringLiteral("▼")));
    Text24 = named<QLineEdit>("Text24", QStringLiteral("0"));
    Text26 = named<QLineEdit>("Text26", QStringLiteral("0"));
    for (QLineEdit *counter : {Text24, Text26}) {
        counter->setReadOnly(true);
        counter->setFocusPolicy(Qt::NoFocus);
        counter->setAlignment(Qt::AlignCenter);
        counter->setFixedWidth(50);
    }
    auto *slope = new QHBoxLayout;
    slope->addWidget(Command45[0]);
    slope->addWidget(Text24);
    slope->addWidget(Command45[1]);
    side->addLayout(slope, row++, 0, 1, 2);
    auto *offset = new QHBoxLayout;
    offset->addWidget(Command47[0]);
    offset->addWidget(Text26);
    offset->addWidget(Command47[1]);
    side->addLayout(offset, row++, 0, 1, 2);

    Command49 = named<QPushButton>("Command49", QStringLiteral("Önceki Haritayı Yükl"));
    Command50 = named<QPushButton>("Command50", QStringLiteral("Haritaları Sil"));
    Command52 = named<QPushButton>("Command52", QStringLiteral("Gaz Haritasını Sil"));
    Command66 = named<QPushButton>("Command66", QStringLiteral("ÇIK"));
    for (QPushButton *button : {Command49, Command50, Command52, Command66})
        side->addWidget(button, row++, 0, 1, 2);
    side->setRowStretch(row, 1);
    layout->addLayout(side);

    parkCrossHair();
}

void Frame13::install() {
    ctx.pages.addOpener(QStringLiteral("RoadCalibration"), [this] { open(); });
    connect(Combo12, &QComboBox::activated, this, [this](int item) { speedWindowChosen(item); });
    connect(Command35, &QPushButton::clicked, this, [this] { recordClicked(); });
    connect(Command51, &QPushButton::clicked, this, [this] { fuelClicked(); });
    for (int element : {0, 1}) {
        connect(Command45[element], &QPushButton::clicked, this, [this, element] { slopeArrowClicked(element); });
        connect(Command47[element], &QPushButton::clicked, this, [this, element] { offsetArrowClicked(element); });
    }
    connect(Command49, &QPushButton::clicked, this, [this] { loadPreviousClicked(); });
    connect(Command50, &QPushButton::clicked, this, [this] { deleteMapsClicked(); });
    connect(Command52, &QPushButton::clicked, this, [this] { deleteGasMapClicked(); });
    connect(Command66, &QPushButton::clicked, this, [this] { leave(); });

    ctx.pages.get<Frame11>().addFuelButton(Command51, true);
    // Job 126, on every second short frame while it is posted.
    ctx.engine.addJob(Branch::Short, JobRoadRecord, [this](const LiveFrame &) {
        return ctx.cal.RoadFrames.due(true) ? recordFrame() : FrameFlow::Continue;
    });

    platform::Timer &redraw = ctx.timers[Timer14MapRedraw];
    redraw.setTick([this, &redraw] {
        redraw.setEnabled(false);
        grafciz();
    });
}

void Frame13::showFuelButton(bool onPetrol) {
    FuelButtonOnPetrol = onPetrol;
    Frame11::showFuelLook(Command51, onPetrol, ctx.texts.LangText);
}

void Frame13::open() {
    // The lambda notice on every opening, before the ECU is read; no sampling, nothing to
    // save and no map yet on this visit.
    ctx.cal.SamplingOn = 0;
    platform::messageBox(QString(10, ' ') + ctx.texts.LangText[0] + QString(13, ' '), platform::Buttons::Ok,
                         QStringLiteral(" VELNOR "), platform::Icon::Exclamation);
    ctx.cal.CalibrationChanged = 0;
    ctx.cal.AutoPageInitialised = 0;
    road.MapState = 0;
    // The arrows wait for both maps; recording and the map buttons are free.
    setArrowsEnabled(false);
    for (QPushButton *button : {Command51, Command35, Command49, Command50, Command52})
        button->setEnabled(true);
    // The engine to petrol and the blocks read, every time, whatever an earlier
    // page read. A failed read has shown its notice: no page, no file, no job.
    if (readSettings(ctx) == SettingsRead::Failed)
        return;
    // The editor starts from the ECU's pair, turning it about the reference petrol time.
    editor.open(ctx.blocks);
    // Recording is off and the plot empty until the fitter starts it.
    road.RecordActive = false;
    Command35->setText(ctx.texts.StartCaption);
    Picture2->clear();
    // The option flags of the blocks just read.
    tkonvert(ctx.blocks);
    startCalibrationStream(ctx);
    livePart_ = true;
    // The first frame of the visit records; no switch of another page is left over.
    ctx.cal.RoadFrames = {};
    ctx.cal.Switches.clear();
    postJob(ctx, JobRoadRecord);
    ctx.jobs.KeepAliveCount = 0;
    // The page takes the window in place of the menus.
    show();
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuCalibration);
    // The map files open for this visit's points; a file that refuses stops recording.
    faultTold_ = false;
    if (!files.openForRecording())
        recordingStopped();
}

void Frame13::speedWindowChosen(int item) { road.window = rpmWindowFor(item, road.window); }

void Frame13::recordClicked() {
    if (road.RecordActive) {
        road.RecordActive = false;
        Command35->setText(ctx.texts.StartCaption);
        parkCrossHair();
        if (road.MapState == 2)
            setArrowsEnabled(true);
    } else {
        road.RecordActive = true;
        Command35->setText(ctx.texts.StopCaption);
        setArrowsEnabled(false);
    }
}

void Frame13::fuelClicked() {
    // The switch goes out on a frame of its own; the recording resumes after it.
    ctx.pages.get<Frame11>().fuelSwitchClicked(Command51, FuelButtonOnPetrol);
    platform::doEvents();
}

FrameFlow Frame13::recordFrame() {
    const LiveValues &live = ctx.live;
    // The frame's values show whether or not its point is kept.
    Text25[0]->setText(platform::numberText(live.PetrolTime));
    Text25[1]->setText(platform::numberText(platform::roundHalfEven(live.MapValue)));
    Text25[2]->setText(platform::numberText(live.EngineRpm));
    const bool onPetrol = live.FuelStateBits[5] == 1;
    showFuelButton(onPetrol);
    // A point shows once it is in its files.
    const QPointF at = mapPlotPoint(live.MapValue, live.PetrolTime);
    const int mapStateBefore = road.MapState;
    const RoadPoint point = road.record(live.EngineRpm, onPetrol);
    if (point == RoadPoint::Parked) {
        parkCrossHair();
    } else if (point != RoadPoint::NotRecorded) {
        const bool petrol = point == RoadPoint::Petrol;
        const MapPoint kept{live.MapValue, live.PetrolTime};
        if (petrol ? files.appendPetrol(kept) : files.appendGas(kept)) {
            moveCrossHair(at);
            drawPoint(at, petrol ? colours::LightRed : colours::Green);
        } else {
            road.MapState = mapStateBefore;
            recordingStopped();
        }
    }
    return FrameFlow::Continue;
}

void Frame13::recordingStopped() {
    if (road.RecordActive)
        recordClicked();
    Command35->setEnabled(false);
    Command49->setEnabled(false);
    tellFault();
}

void Frame13::tellFault() {
    if (faultTold_ || !files.fault())
        return;
    faultTold_ = true;
    // Said after the frame or the click that met the fault: a message box lets events run.
    const MapFileFault fault = *files.fault();
    const ui::Msg message = fault.unsynced ? ui::Msg::MapPointsNotKept : ui::Msg::MapPointsNotSaved;
    platform::later(this, [this, fault, message] {
        platform::messageBox(ui::text(message, ctx.texts.LangIndex)
                                 .arg(QDir::toNativeSeparators(fault.file),
                                      ui::whyNotWritten(fault.why, ctx.texts.LangIndex)),
                             platform::Buttons::Ok, {}, platform::Icon::Exclamation);
    });
}

void Frame13::slopeArrowClicked(int element) {
    // Every press marks the settings changed, even one the editor refuses at its limit.
    ctx.blocks.SettingsChanged = 1;
    const GasModel model = gasModelOf(ctx.blocks.SemiEcu);
    if (!editor.slopeArrow(element, model))
        return;
    // The new multiplier and the offset that keeps the pivot's gas time; the plot is
    // drawn again 3 s after the last press.
    endLivePart();
    showPressCounts();
    ctx.timers[Timer14MapRedraw].setEnabled(true);
}

void Frame13::offsetArrowClicked(int element) {
    // Every press marks the settings changed, even one the editor refuses at its limit.
    ctx.blocks.SettingsChanged = 1;
    const GasModel model = gasModelOf(ctx.blocks.SemiEcu);
    if (!editor.offsetArrow(element, model))
        return;
    // The new offset and the pivot's gas time, drawn 3 s after the last press.
    endLivePart();
    showPressCounts();
    platform::doEvents();
    ctx.timers[Timer14MapRedraw].setEnabled(true);
}

void Frame13::endLivePart() {
    for (QPushButton *button : {Command35, Command49, Command50, Command51, Command52})
        button->setEnabled(false);
    stopStream();
    ctx.timers[Timer14MapRedraw].setEnabled(false);
}

void Frame13::stopStream() {
    // Posted again, the chain would start over on a frame still under way, or wait for
    // frames that no longer come.
    if (!livePart_)
        return;
    livePart_ = false;
    ctx.pages.get<Frame11>().postExit();
}

void Frame13::grafciz() {
    // A fresh plot; the first redraw closes the files the recording kept open.
    Picture2->clear();
    if (files.isOpen() && !files.close())
        tellFault();
    // Both maps from their files, the gas points where the edited pair puts them.
    const MapDrawing drawing =
        editor.drawing(MapPointFiles::currentPetrol(), MapPointFiles::currentGas(), ctx.blocks);
    for (const QPointF &p : drawing.petrol)
        drawPoint(p, colours::LightRed);
    for (const QPointF &p : drawing.gas)
        drawPoint(p, colours::Green);
}

void Frame13::loadPreviousClicked() {
    Picture2->clear();
    const MapPairs previous = files.loadPrevious();
    drawPetrolMap(previous.points);
    if (!files.isOpen()) {
        recordingStopped();
        return;
    }
    if (!previous.complete) {
        platform::messageBox(QStringLiteral(" Tanımlı harita yok ! "));
        return;
    }
    road.MapState = 1;
}

void Frame13::deleteMapsClicked() {
    files.deleteMaps();
    Picture2->clear();
    if (!files.isOpen())
        recordingStopped();
    else
        tellFault();  // the sync of the files closed before
}

void Frame13::deleteGasMapClicked() {
    const MapPairs petrol = files.deleteGasMap();
    Picture2->clear();
    drawPetrolMap(petrol.points);
    if (!files.isOpen())
        recordingStopped();
    else
        tellFault();  // the sync of the files closed before
}

void Frame13::leave() {
    leavePage();
    // The page goes at once to the user files page; the exit chain goes out on the
    // page's frames, here or already after the slope arrows, and while it waits for the
    // ECU the status line says so. Not heard, the fitter must look at the car.
    ctx.pages.open(QStringLiteral("UserFilesSave"));
    if (!sequenceHeard(ctx))
        tellPetrolNotTold(ctx);
}

void Frame13::leaveForProgramEnd() {
    leavePage();
    if (ctx.blocks.SettingsChanged == 1)
        ctx.pages.open(QStringLiteral("UserFilesSave"));
}

void Frame13::leavePage() {
    // The edited pair is taken; it reaches the ECU through the save that follows.
    editor.takeInto(ctx.blocks);
    hide();
    ctx.timers[Timer14MapRedraw].setEnabled(false);
    // The petrol map of this visit becomes the previous one; the ECU goes back to petrol
    // and the stream stops.
    if (!files.leave())
        tellFault();
    stopStream();
}

void Frame13::setArrowsEnabled(bool on) {
    for (int element : {0, 1}) {
        Command45[element]->setEnabled(on);
        Command47[element]->setEnabled(on);
    }
}

void Frame13::parkCrossHair() { moveCrossHair(QPointF(0, PlotHeight)); }

void Frame13::moveCrossHair(const QPointF &at) {
    const int x = int(platform::toWhole(at.x())), y = int(platform::toWhole(at.y()));
    Picture2->moveLineShape(VerticalHair, QLine(x, 0, x, PlotHeight), colours::White);
    Picture2->moveLineShape(HorizontalHair, QLine(0, y, PlotWidth, y), colours::White);
}

void Frame13::drawPoint(const QPointF &at, const QColor &colour) {
    Picture2->setPoint(int(platform::toWhole(at.x())), int(platform::toWhole(at.y())), colour);
}

void Frame13::drawPetrolMap(const MapPoints &points) {
    for (const MapPoint &p : points)
        drawPoint(mapPlotPoint(p.map, p.petrolTime), colours::LightRed);
}

void Frame13::showPressCounts() {
    Text24->setText(QString::number(editor.slopeSteps));
    Text26->setText(QString::number(editor.offsetSteps));
}
