#include "calibration/frame11.h"
#include "calibration/calibrationframe.h"
#include "calibration/calibrationstate.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "calibration/otherecuclose.h"
#include "calibration/sequencejobs.h"
#include "link/linkstate.h"
#include "link/linktimers.h"
#include "link/livevalues.h"
#include "link/sequences.h"
#include "link/sending.h"
#include "link/shortdecode.h"
#include "link/timerbank.h"
#include "platform/fault.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/setupwizard.h"
#include "ui/context.h"
#include "ui/petrolnottold.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ReadOut {
    int box;
    const char *caption;  // the design caption that no language field sets, or none
};

// The read-outs across the top of the panel, in their order.
constexpr ReadOut ReadOuts[] = {
    {6, "RPM"}, {1, "MAP"}, {0, "TonP."}, {3, "DeltaP."}, {7, "T. su "}, {2, nullptr}, {8, nullptr}, {4, nullptr},
};
constexpr int ErrorColumn = 5;       // Text21(2), its verdict Text21(8) beside it
constexpr int StepChangeColumn = 7;  // Text21(4)

QLabel *caption(ControlArray<QLabel> &labels, int index, const char *text) {
    auto *label = labels.add(index, new QLabel(QString::fromUtf8(text)));
    setCaptionColour(label, colours::White);
    return label;
}

using platform::roundHalfEven;

}  // namespace

Frame11::Frame11(Context &ctx) : Page(ctx, QStringLiteral("Frame11")) {
    setPanelColours(this);
    auto *layout = new QVBoxLayout(this);

    // Each caption over the box of its value. The design numbers the captions apart from
    // the boxes, and the language file's fields follow the captions' numbers: Label37(1)
    // names the petrol-time error, with its verdict beside it; Label37(4) (the manual
    // page's) and Label37(7) (the automatic page's) the read-out of box 4, with
    // Label40(3) "%" after it on the manual page; Label37(6) the fuel button.
    auto *readOuts = new QGridLayout;
    int column = 0;
    for (const ReadOut &r : ReadOuts) {
        auto *box = Text21.add(r.box, new QLineEdit);
        box->setReadOnly(true);
        setBackColour(box, colours::Black);
        setTextColour(box, colours::LightGreen);
        readOuts->addWidget(box, 1, column);
        if (r.caption)
            readOuts->addWidget(caption(Label38, column, r.caption), 0, column);
        ++column;
    }
    readOuts->addWidget(caption(Label37, 1, "Hata :"), 0, ErrorColumn, 1, 2);
    readOuts->addWidget(caption(Label37, 4, "MAP hatası"), 0, StepChangeColumn);
    readOuts->addWidget(caption(Label37, 7, "MAP hatası"), 0, StepChangeColumn);
    readOuts->addWidget(caption(Label40, 3, "%"), 1, StepChangeColumn + 1);
    layout->addLayout(readOuts);

    auto *middle = new QHBoxLayout;
    sections_ = new QVBoxLayout;
    middle->addLayout(sections_, 1);
    auto *side = new QVBoxLayout;
    Command63 = named<QPushButton>("Command63", QStringLiteral("BENZIN"));
    QFont heavy = Command63->font();
    heavy.setBold(true);
    Command63->setFont(heavy);
    paintFuelColours(Command63, true);
    Command41 = named<QPushButton>("Command41", QStringLiteral("CONTROLLER VALUES"));
    Command62 = named<QPushButton>("Command62", QStringLiteral("PARAMETERS"));
    frame25 = new Frame25(ctx, Command63);
    frame18 = new Frame18;
    side->addWidget(caption(Label37, 6, "Yakıt"));
    side->addWidget(Command63);
    side->addWidget(Command41);
    side->addWidget(Command62);
    // The controller values and the Parameters panels open in one place, the one opened
    // last over the other: one under the other they would not fit the window's height,
    // and the window would grow. Both take the whole place, as high as the taller one
    // needs, so the one on top covers the other to its last row.
    auto *panels = new QGridLayout;
    panels->addWidget(frame25, 0, 0);
    panels->addWidget(frame18, 0, 0);
    side->addLayout(panels);
    side->addStretch(1);
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    Command29 = named<QPushButton>("Command29", QStringLiteral("ÇIKIŞ"));
    layout->addWidget(Command29, 0, Qt::AlignHCenter);
}

void Frame11::install() {
    ctx.engine.setShortFrameProcedure(
        [this](const LiveFrame &frame) { return calibrationFrameShown(frame); });
    installSequenceJobs(ctx, hooks_.baslatt, [this](const Command &sent) { fuelTold(sent); });
    ctx.calibrationStreamSilent = [this] {
        return hooks_.streamSilent ? hooks_.streamSilent() : true;
    };
    installOtherEcuClose(ctx, *this);
    // A lost link or a new search: no switch waits for a frame any more.
    whenSequencesEnd(ctx, [this] {
        dropQueuedSwitches();
        ctx.cal.FramesAfterStop = 0;
    });

    connect(Command63, &QPushButton::clicked, this,
            [this] { fuelSwitchClicked(Command63, command63OnPetrol_); });
    connect(Command41, &QPushButton::clicked, this, [this] { frame25->open(command63OnPetrol_); });
    connect(Command62, &QPushButton::clicked, this, [this] {
        frame18->show();
        frame18->raise();
        platform::doEvents();
    });
    connect(Command29, &QPushButton::clicked, this, &Frame11::leave);
}

void Frame11::settingsRead() { frame18->showCalibrationValues(ctx.blocks); }

void Frame11::setStageHooks(StageHooks hooks) {
    if (hooks_.baslatt || hooks_.streamSilent)
        platform::programmingError(QStringLiteral("the calibration stage hooks are set twice"));
    hooks_ = std::move(hooks);
}

void Frame11::addSection(QWidget *section) {
    sections_->addWidget(section);
    sectionList_.push_back(section);
    section->hide();
}

void Frame11::openFor(QWidget *section) {
    for (QWidget *each : sectionList_)
        each->setVisible(each == section);
    ctx.cal.Switches.clear();
    frame25->forgetPairs();
    frame25->showSemiGroupMode();
    show();
}

void Frame11::showFuelLook(QPushButton *button, bool onPetrol, const LangTextTable &lang) {
    button->setText(lang[onPetrol ? 20 : 19]);
    paintFuelColours(button, onPetrol);
}

// Black text on either fuel's colour; greyed while the button is disabled (the automatic
// page's indicator is) in the shade that still reads there.
void Frame11::paintFuelColours(QPushButton *button, bool onPetrol) {
    setButtonColour(button, onPetrol ? colours::LightRed : colours::LightGreen, colours::Black);
}

void Frame11::addFuelButton(QPushButton *button, bool roadPage) {
    fuelButtons_.push_back({button, roadPage});
}

void Frame11::showFuelButtons(bool onPetrol) {
    command63OnPetrol_ = onPetrol;
    showFuelLook(Command63, onPetrol, ctx.lang);
    for (const OtherFuelButton &other : fuelButtons_)
        showFuelLook(other.button, onPetrol, ctx.lang);
}

void Frame11::fuelSwitchClicked(QPushButton *button, bool onPetrol) {
    button->setEnabled(false);
    ctx.cal.Switches.post(onPetrol ? JobFuelGas : JobFuelPetrol);
}

void Frame11::blankDeviation() {
    for (int box : {2, 4, 8})
        Text21[box]->setText(QStringLiteral(" "));
}

void Frame11::showDeviation(std::optional<std::int64_t> percent, DeviationBand band) {
    setBoxText(Text21[2], percent ? QString::number(*percent) : QStringLiteral("---"));
    setTextColour(Text21[2], band == DeviationBand::InBand ? colours::LightGreen : colours::LightRed);
    const int verdict = deviationTextIndex(band);
    setBoxText(Text21[8], verdict < 0 ? QString() : ctx.lang[verdict]);
}

void Frame11::leave() {
    CalibrationState &cal = ctx.cal;
    // No step, sampling or correction outlives the page.
    cal.CorrectionAtLimit = 0;
    cal.GasStepFlag = 0;
    cal.SamplingOn = 0;
    cal.AverageFull = 0;
    cal.CorrectionMode = 0;
    // A setup wizard waiting on the calibration ends here.
    ctx.pages.get<SetupWizard>().calibrationLeft();
    // The exit chain: back to petrol, channels restored, channel mode left, stream off,
    // one command a frame.
    postExit();
    // The page goes at once, back to the calibration menu or to the user files page to
    // save what changed, as the live page goes: while the chain waits for the ECU the
    // status line says so (link/sequences.h).
    hide();
    if (cal.CalibrationChanged == 0) {
        menuac(ctx);
        ctx.screen.showSubMenu(MenuCalibration);
    } else {
        menukapat(ctx);
        ctx.pages.open(QStringLiteral("UserFilesSave"));
    }
    // Not heard, the fitter must look at the car.
    if (!sequenceHeard(ctx))
        tellPetrolNotTold(ctx);
}

// The calibration frame up to its jobs.
ShortFrame Frame11::calibrationFrameShown(const LiveFrame &frame) {
    // Every fourth frame is a read-out frame, a stopped engine's too.
    const bool readOut = advanceDisplayPhase(ctx.cal);
    // A stopped engine's frame carries nothing more: only a queued fuel switch uses it.
    if (!decodeShortFrame(frame, ctx.blocks.VersionCode, ctx.live)) {
        setBoxText(Text21[6], QStringLiteral("C.OFF"));
        return sendQueuedSwitch(true) ? ShortFrame::Switched : ShortFrame::EngineStopped;
    }
    showReadOuts(readOut);

    // A running engine's frame: the offset send due, the fuel button, the sample against
    // the band, and the on-line correction.
    const CalibrationFrame step = calibrationFrame(ctx.cal, ctx.blocks, ctx.live);
    if (step.startOffsetSender)
        scheduleGasOffsetWrite(ctx);
    command63OnPetrol_ = step.petrolLook;
    showFuelLook(Command63, step.petrolLook, ctx.lang);
    if (step.deviation)
        showDeviation(step.deviation->percent, step.deviation->band);
    if (step.correction) {
        const CorrectionStep &c = *step.correction;
        setBoxText(Text21[4], c.change ? QString::number(*c.change) : QStringLiteral("---"));
        if (c.made) {
            frame18->showGasPair(ctx.blocks);
            // An offset step sends the offset; a multiplier step the multiplier, and the
            // next frame the offset computed with it.
            if (ctx.cal.CorrectionMode == 1)
                scheduleGasOffsetWrite(ctx);
            else
                scheduleGasMultiplierWrite(ctx);
        }
    }
    // A queued switch takes this frame before the page's job.
    return sendQueuedSwitch(false) ? ShortFrame::Switched : ShortFrame::EngineRunning;
}

// Each read-out is formatted and written only when its value changed.
void Frame11::showReadOuts(bool readOut) {
    if (!readOut)
        return;
    const LiveValues &live = ctx.live;
    readOuts_.show(Text21[6], live.EngineRpm);
    // The manual page shows its own means of petrol time and MAP.
    if (ctx.jobs.JobCode != JobManualPage) {
        readOuts_.show(Text21[0], live.PetrolTime, 2);
        readOuts_.show(Text21[1], roundHalfEven(live.MapValue));
    }
    readOuts_.show(Text21[7], live.CoolantTemp);
    readOuts_.show(Text21[3], roundHalfEven(live.GasPressure - live.MapValue));
}

void Frame11::postExit() {
    dropQueuedSwitches();
    ctx.jobs.JobCode = calibrationExitOver(ctx.jobs.JobCode);
}

void Frame11::dropQueuedSwitches() {
    while (const std::optional<SwitchStep> step = ctx.cal.Switches.take()) {
        releaseSwitchControls(*step);
        if (step->pairBox >= 0)
            frame25->pairSwitchDropped(step->pairBox);
    }
}

// A fuel or bank switch waiting for its frame: sent settled, then its buttons. A
// stopped engine is never put on gas: such a switch is dropped, and the control that
// asked for it is back as it was.
bool Frame11::sendQueuedSwitch(bool engineStopped) {
    std::optional<SwitchStep> step = ctx.cal.Switches.take();
    while (step && engineStopped && step->toGas()) {
        releaseSwitchControls(*step);
        if (step->pairBox >= 0)
            frame25->pairSwitchDropped(step->pairBox);
        step = ctx.cal.Switches.take();
    }
    if (!step)
        return false;
    sendJobCommand(ctx, step->command);
    fuelTold(step->command);
    releaseSwitchControls(*step);
    // The switch ran in the road recording's turn: the next frame records.
    ctx.cal.RoadFrames.due(false);
    return true;
}

void Frame11::releaseSwitchControls(const SwitchStep &step) {
    if (step.enablesFuelButtons)
        Command63->setEnabled(true);
    for (const OtherFuelButton &other : fuelButtons_)
        if (step.enablesFuelButtons || (step.enablesRoadFuelButton && other.roadPage))
            other.button->setEnabled(true);
    if (step.clearsBankBoxes)
        frame25->clearBankBoxes();
}

// The fuel buttons show the fuel the ECU was told last, also while the frames of a
// stopped engine do not say which it runs on.
void Frame11::fuelTold(const Command &command) {
    if (command == cmd::FuelSwitchToGas || command == cmd::FuelSwitchToPetrol)
        showFuelButtons(command == cmd::FuelSwitchToPetrol);
}
