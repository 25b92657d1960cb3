#include "calibration/frame30.h"
#include "calibration/calibrationstate.h"
#include "calibration/calibrationstream.h"
#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "calibration/gaswrites.h"
#include "calibration/otherecuclose.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/linktimers.h"
#include "link/livevalues.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QScrollBar>
#include <cstdlib>

namespace {
// A slider long enough to drag by hand, whatever room the window leaves the panel.
constexpr int SliderLeast = 200;
constexpr int PercentBoxWidth = 60;
constexpr int SliderGap = 16;  // the lean ends of the two sliders stand apart

const QString FactorySettingsMessage =
    QStringLiteral(" YAPILANDIRMA > FABRİKA AYARLARINA DÖN MENÜSÜNDEN FABRİKA AYARLARINA DÖNÜNÜZ !");
}  // namespace

Frame30::Frame30(Context &ctx) : Page(ctx, QStringLiteral("Frame30"), Kind::Panel) {
    setTitle(QStringLiteral("Manual Calibration"));
    // As wide as the window leaves it beside the side column and the sub-menu column,
    // and as high as its rows: a panel of fixed width can make the window grow.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(SliderGap);
    const auto slider = [](const char *name, int minimum, int maximum) {
        auto *bar = named<QScrollBar>(name, Qt::Horizontal);
        bar->setRange(minimum, maximum);
        bar->setPageStep(10);
        bar->setSingleStep(1);
        bar->setMinimumWidth(SliderLeast);
        setTextColour(bar, colours::Black);  // the arrows, on the bar's own light ground
        return bar;
    };
    // The offset at the left, the multiplier at the right; each with its rich and lean
    // ends named under the slider's ends and its percent under its middle.
    const auto half = [this, layout](QScrollBar *bar, int leftEnd, const char *leftCaption, int rightEnd,
                                     const char *rightCaption, int percentBox) {
        auto *grid = new QGridLayout;
        grid->addWidget(bar, 0, 0, 1, 3);
        grid->addWidget(Label2.add(leftEnd, new QLabel(QString::fromUtf8(leftCaption))), 1, 0, Qt::AlignLeft);
        grid->addWidget(Label2.add(rightEnd, new QLabel(QString::fromUtf8(rightCaption))), 1, 2, Qt::AlignRight);
        auto *box = Text17.add(percentBox, new QLineEdit);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(PercentBoxWidth);
        grid->addWidget(box, 2, 1, Qt::AlignHCenter);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(2, 1);
        layout->addLayout(grid, 1);
        return grid;
    };
    HScroll2 = slider("HScroll2", -600, 600);
    HScroll1 = slider("HScroll1", 10, 395);
    HScroll1->setValue(10);
    offsetHalf_ = half(HScroll2, 1, "Zengin", 3, "Fakir", 1);
    half(HScroll1, 2, "Fakir", 4, "Zengin", 0);

    connect(HScroll1, &QScrollBar::valueChanged, this, &Frame30::multiplierMoved);
    connect(HScroll2, &QScrollBar::valueChanged, this, &Frame30::offsetMoved);
}

void Frame30::install() {
    panel_ = &ctx.pages.get<Frame11>();
    panel_->addSection(this);
    ctx.pages.addOpener(QStringLiteral("ManualCalibration"), [this] { open(); });
    ctx.timers[Timer2ManualWrite].setTick([this] { firstWrite(); });
    ctx.engine.addJob(Branch::Short, JobManualPage, [this](const LiveFrame &) { return showComparison(); });
    ctx.engine.addJob(Branch::Short, JobMultiplierWrite, [this](const LiveFrame &) { return sendNextWrite(); });
    ctx.engine.addJob(Branch::Short, JobOffsetWrite, [this](const LiveFrame &) { return sendNextWrite(); });
    panel_->frame18->Text20[2]->installEventFilter(this);
}

bool Frame30::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut && watched == panel_->frame18->Text20[2])
        referenceTimeTyped();
    return Page::eventFilter(watched, event);
}

void Frame30::open() {
    // BENZIN serves this page too; sampling belongs to the automatic page alone.
    panel_->Command63->show();
    ctx.cal.SamplingOn = 0;
    // Nothing to save yet; the automatic page sets itself up afresh when next opened.
    ctx.cal.CalibrationChanged = 0;
    ctx.cal.AutoPageInitialised = 0;
    // Back to petrol and a fresh read, every time: the sliders start from the ECU's pair.
    if (readSettings(ctx) == SettingsRead::Failed)
        return;
    tkonvert(ctx.blocks);
    // The lambda flag is the ECU's only once it has been read.
    if (ctx.blocks.OptionFlags[1] == 0)
        platform::messageBox(QString(10, u' ') + ctx.texts.LangText[0] + QString(13, u' '), platform::Buttons::Ok,
                             QStringLiteral(" VELNOR "), platform::Icon::Exclamation);
    // A pair the sliders cannot hold is refused here, before anything is sent.
    const std::optional<ManualSliders> sliders = manual_.open(ctx.blocks);
    if (!sliders) {
        platform::messageBox(FactorySettingsMessage);
        return;
    }
    // Semi firmware adds its offset: sliders and end labels to suit, and semi group mode.
    const GasModel model = gasModelOf(ctx.blocks.SemiEcu);
    shapeForFirmware(model);
    if (model == GasModel::Additive)
        ctx.blocks.SemiGroupMode = 1;
    // Firmware below version 2 can put one pair of cylinders on gas at a time.
    const bool pairBoxes = ctx.blocks.VersionCode < 2;
    panel_->frame25->Check9[0]->setVisible(pairBoxes);
    panel_->frame25->Check9[1]->setVisible(pairBoxes);
    startCalibrationStream(ctx);
    // Timer2 sends the pair; until then every frame shows the comparison.
    ctx.timers[Timer2ManualWrite].setEnabled(true);
    postJob(ctx, JobManualPage);
    ctx.jobs.KeepAliveCount = 0;
    comparison_.reset();
    setSliders(*sliders);
    // The changes since the page's first opening in this run.
    showPercents();
    // The panel shows this page alone; BENZIN waits for a full ring of frames.
    panel_->openFor(this);
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuCalibration);
    panel_->Label37[4]->show();
    panel_->Text21[4]->show();
    panel_->Label40[3]->show();
    panel_->Label37[7]->hide();
    panel_->Label37[1]->setText(ctx.lang[56]);
    panel_->Command63->setEnabled(false);
}

void Frame30::shapeForFirmware(GasModel model) {
    const ManualSliderRanges ranges = manualSliderRanges(model);
    ManualSliderGuard = 1;
    HScroll1->setRange(ranges.multiplier.minimum, ranges.multiplier.maximum);
    HScroll2->setRange(ranges.offset.minimum, ranges.offset.maximum);
    ManualSliderGuard = 0;
    // Semi firmware's offset only enriches: "Zengin" and "Fakir" change ends.
    const bool richAtLeft = model != GasModel::Additive;
    offsetHalf_->removeWidget(Label2[1]);
    offsetHalf_->removeWidget(Label2[3]);
    offsetHalf_->addWidget(Label2[richAtLeft ? 1 : 3], 1, 0, Qt::AlignLeft);
    offsetHalf_->addWidget(Label2[richAtLeft ? 3 : 1], 1, 2, Qt::AlignRight);
}

void Frame30::setSliders(const ManualSliders &sliders) {
    ManualSliderGuard = 1;
    HScroll2->setValue(sliders.offset);
    HScroll1->setValue(sliders.multiplier);
    ManualSliderGuard = 0;
}

void Frame30::showPercents() {
    Text17[1]->setText(manual_.gasTimePercentText(gasModelOf(ctx.blocks.SemiEcu)));
    Text17[0]->setText(manual_.multiplierPercentText(ctx.blocks));
}

void Frame30::firstWrite() {
    ctx.timers[Timer2ManualWrite].setEnabled(false);
    if (!gasWriteMayGo(ctx))
        return;
    // The pair as the sliders hold it (the multiplier within its limits, the offset to 2
    // decimals) goes to the ECU once, so that the ECU and the page start from one pair.
    manual_.firstWrite(ctx.blocks);
    panel_->frame18->showGasPair(ctx.blocks);
    postWrites();
}

void Frame30::multiplierMoved(int value) {
    // The page setting its own sliders is no move of the fitter's.
    if (ManualSliderGuard)
        return;
    if (!moveMayBeWritten())
        return;
    // A change to save: the exit opens the user files page.
    ctx.cal.CalibrationChanged = 1;
    // The new pair, or the last accepted one if its offset is refused; sliders follow.
    const MultiplierMove move = manual_.moveMultiplier(ctx.blocks, value);
    setSliders(move.sliders);
    panel_->frame18->showGasPair(ctx.blocks);
    Text17[0]->setText(manual_.multiplierPercentText(ctx.blocks));
    postWrites();
}

void Frame30::offsetMoved(int value) {
    // The page setting its own sliders is no move of the fitter's.
    if (ManualSliderGuard)
        return;
    if (!moveMayBeWritten())
        return;
    // A change to save: the exit opens the user files page.
    ctx.cal.CalibrationChanged = 1;
    // The moved offset makes the pair in force the reference pair.
    manual_.moveOffset(ctx.blocks, value);
    Text17[1]->setText(manual_.gasTimePercentText(gasModelOf(ctx.blocks.SemiEcu)));
    panel_->frame18->showGasPair(ctx.blocks);
    postWrites();
}

bool Frame30::moveMayBeWritten() {
    // A move made while the page looks (a slider's arrow held) is the look's: the move
    // that began it is written or dropped with it, and the sliders then show the pair.
    if (looking_)
        return false;
    if (sameEcuBeforeWriting())
        return true;
    // Not taken: the sliders stay at the pair the car was given, and the page has closed.
    setSliders(slidersOf(ctx.blocks));
    return false;
}

// After a silence another ECU may answer: the first write looks, once, which one. The
// writes waiting for their frames wait meanwhile, the page's job showing the comparison.
// The same ECU: its stream is asked for again, as the watchdog asks for it, and the
// writes go on. Another, or none: the page closes, saying why, and the moves not yet
// written stay the fitter's unsaved changes, for no ECU.
bool Frame30::sameEcuBeforeWriting() {
    if (ctx.link.EcuMayHaveChanged == 0)
        return true;
    looking_ = true;
    if (panel_->isVisible())
        ctx.jobs.JobCode = JobManualPage;
    const bool same = sameEcuAnswers(ctx, *panel_, NoAnswer::Close);
    looking_ = false;
    if (!same) {
        manual_.writes().clear();
        return false;
    }
    if (ctx.link.RequestMode != ModeCalibrationStream || ctx.link.StreamStopped == 1) {
        sendRequest(ctx, ModeCalibrationStream, ShortFrameLength, cmd::CalibrationStreamStart);
        ctx.jobs.KeepAliveCount = 0;
        ctx.timers[Timer21Watchdog].restart();
    }
    return true;
}

void Frame30::postWrites() {
    // Only while the page's own jobs run: a page being left keeps its exit.
    const int job = ctx.jobs.JobCode;
    if (job != JobManualPage && job != JobMultiplierWrite && job != JobOffsetWrite)
        return;
    if (!manual_.writes().empty())
        ctx.jobs.JobCode = manual_.writes().multiplierWaiting() ? JobMultiplierWrite : JobOffsetWrite;
}

void Frame30::referenceTimeTyped() {
    // A text that is no time leaves the reference as it was, and shows it again.
    if (!setReferencePetrolTime(ctx.blocks, panel_->frame18->Text20[2]->text()))
        panel_->frame18->showReferencePoint(ctx.blocks);
}

FrameFlow Frame30::showComparison() {
    const LiveValues &live = ctx.live;
    const ManualComparisonFrame frame =
        comparison_.add(live.MapValue, live.PetrolTime, live.FuelStateBits[5] == 1,
                        {ctx.blocks.PetrolTimeSlope, ctx.blocks.SemiGroupMode == 1,
                         ctx.cal.BankSwitchActive == 1});
    // BENZIN is free once the means cover a full ring.
    if (frame.ringCompleted)
        panel_->Command63->setEnabled(true);
    // The means show on every fourth frame, slowly enough to be read.
    if (ctx.cal.DisplayPhase == 0) {
        panel_->Text21[0]->setText(platform::fixedText(frame.AvgPetrolTime, 2));
        panel_->Text21[1]->setText(platform::numberText(frame.AvgMap));
    }
    // On petrol the means become the petrol point: nothing to compare against yet.
    panel_->showFuelButtons(frame.petrolState);
    if (frame.petrolState) {
        panel_->blankDeviation();
        return FrameFlow::Continue;
    }
    // No reference yet, or none to divide by: "---", and the next frame tries again.
    panel_->showDeviation(frame.ManualTimeError, manualTimeBand(frame.ManualTimeError, ctx.cal.ErrorBand));
    // How far the load lies from the petrol point's: the comparison holds at a like load.
    const bool mapInBand = frame.ManualMapError && std::abs(*frame.ManualMapError) <= ctx.cal.ErrorBand;
    panel_->Text21[4]->setText(frame.ManualMapError ? QString::number(*frame.ManualMapError)
                                                    : QStringLiteral("---"));
    setTextColour(panel_->Text21[4], mapInBand ? colours::LightGreen : colours::LightRed);
    return FrameFlow::Continue;
}

FrameFlow Frame30::sendNextWrite() {
    // Moves made before another ECU may have come on the line are for the car they were
    // made on: this frame may be another's. They wait for the look, after the frame.
    if (ctx.link.EcuMayHaveChanged == 1) {
        ctx.jobs.JobCode = JobManualPage;
        platform::later(this, [this] {
            // Left meanwhile, or looked already at a move's click.
            if (panel_->isVisible() && isVisible() && sameEcuBeforeWriting())
                postWrites();
        });
        return FrameFlow::Continue;
    }
    const std::optional<GasWrite> write = manual_.writes().takeNext();
    // The successor first: the offset when it still waits, else the page's display.
    ctx.jobs.JobCode = manual_.writes().empty() ? JobManualPage : JobOffsetWrite;
    if (!write)
        return FrameFlow::Continue;
    const bool multiplier = write->kind == GasWrite::Multiplier;
    const bool encoded = multiplier ? setGasMultiplierBytes(ctx.cal, write->value)
                                    : setGasOffsetBytes(ctx.cal, write->value);
    if (encoded) {
        sendMuted(ctx, multiplier ? gasMultiplierWrite(ctx.cal) : gasOffsetWrite(ctx.cal));
        ctx.jobs.KeepAliveCount = 0;
    }
    return FrameFlow::Continue;
}
