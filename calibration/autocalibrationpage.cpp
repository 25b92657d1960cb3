#include "calibration/autocalibrationpage.h"
#include "calibration/autostages.h"
#include "calibration/calibrationstate.h"
#include "calibration/calibrationstream.h"
#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "calibration/otherecuclose.h"
#include "calibration/petrolshown.h"
#include "calibration/steppanel.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/linktimers.h"
#include "link/livevalues.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/wait.h"
#include "platform/waitgate.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "ui/context.h"
#include "ui/controlplace.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include "ui/petrolnottold.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The status line on the page's blue; light blue is a background, with white text, for
// light-blue text would not read on the page's blue, and light red text is the nearest
// shade of it that does. Greyed while disabled, as every caption.
void paintStatusLook(QLabel *line, StatusLook look) {
    const bool onLightBlue = look == StatusLook::LightBlue;
    if (onLightBlue)
        setBackColour(line, colours::LightBlue);
    else
        line->setAutoFillBackground(false);
    setCaptionColour(line, look == StatusLook::LightRed ? colours::LightRed : colours::White,
                     onLightBlue ? colours::LightBlue : colours::PageBlue);
}

QColor cylinderColour(CylinderLook look) {
    switch (look) {
    case CylinderLook::Gas: return colours::LightGreen;
    case CylinderLook::Petrol: return colours::LightRed;
    case CylinderLook::Plain: break;
    }
    return colours::White;
}

// The strip's hint: a lamp for the electrical loads, crossed out for idle without them.
QPixmap loadsPicture(bool crossedOut) {
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(colours::Yellow);
    painter.drawEllipse(QRectF(12, 6, 24, 24));
    painter.setBrush(Qt::gray);
    painter.drawRect(QRectF(18, 30, 12, 10));
    if (crossedOut) {
        painter.setPen(QPen(colours::LightRed, 4));
        painter.drawLine(6, 6, 42, 42);
        painter.drawLine(42, 6, 6, 42);
    }
    return picture;
}

bool isGasStepStart(int job) { return job == JobGasIdleUnloadedStart || job == JobGasIdleLoadedStart; }

QPushButton *stageButton(const char *name, QGroupBox *panel) {
    auto *button = named<QPushButton>(name);
    button->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
    button->setFixedSize(33, 33);
    panel->layout()->addWidget(button);
    return button;
}

// The strip: which controls each panel holds (-1: none).
struct StripPanel {
    int button, image3, image4;
};
constexpr StripPanel StripPanels[6] = {
    {0, 0, -1}, {1, -1, 0}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {2, 2, -1},
};

}  // namespace

AutoCalibrationPage::AutoCalibrationPage(Context &ctx) : Page(ctx, QStringLiteral("AutoCalibration")) {
    setPanelColours(this);
    auto *layout = new QVBoxLayout(this);

    auto *panels = new QGridLayout;
    Frame19 = new StepPanel("Frame19", QStringLiteral("BENZİN Rölanti Yüksüz"), "Label55");
    Frame23 = new StepPanel("Frame23", QStringLiteral("GAZ Rölanti Yüksüz"), "Label61");
    Frame20 = new StepPanel("Frame20", QStringLiteral("BENZİN Rölanti Yüklü"), "Label56");
    Frame24 = new StepPanel("Frame24", QStringLiteral("GAZ Rölanti Yüklü"), "Label29");
    Label55 = Frame19->mark();
    Label61 = Frame23->mark();
    Label56 = Frame20->mark();
    Label29 = Frame24->mark();
    Label60 = named<QLabel>("Label60");
    Frame24->layout()->addWidget(Label60);
    Command43 = stageButton("Command43", Frame19);
    Command44 = stageButton("Command44", Frame20);
    panels->addWidget(Frame19, 0, 0);
    panels->addWidget(Frame23, 0, 1);
    panels->addWidget(Frame20, 1, 0);
    panels->addWidget(Frame24, 1, 1);
    layout->addLayout(panels);

    auto *strip = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto *panel = Frame10.add(i, new QGroupBox(QStringLiteral("BENZİN Rölanti Yüksüz")));
        setTextColour(panel, colours::Black);  // on the panel's own colours
        auto *row = new QHBoxLayout(panel);
        const StripPanel &p = StripPanels[i];
        if (p.button >= 0) {
            auto *button = Command33.add(p.button, new QPushButton);
            button->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
            row->addWidget(button);
        }
        row->addWidget(Label9.add(i, new QLabel(QStringLiteral(" "))), 1);
        if (p.image3 >= 0 || p.image4 >= 0) {
            auto *image = p.image3 >= 0 ? Image3.add(p.image3, new QLabel) : Image4.add(p.image4, new QLabel);
            image->setPixmap(loadsPicture(p.image3 >= 0));
            row->addWidget(image);
        }
        panel->hide();
        strip->addWidget(panel, i % 3, i / 3);
    }
    layout->addLayout(strip);

    // The cylinder boxes, the bar and the status line come, go and change with the
    // steps: each has a place of its own, so that this moves nothing else on the page
    // and lays nothing out again.
    auto *cylinders = new QWidget;
    cylinders->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *cylinderRow = new QHBoxLayout(cylinders);
    cylinderRow->setContentsMargins(0, 0, 0, 0);
    Label39 = named<QLabel>("Label39", QStringLiteral("Enjektörler:"));
    setCaptionColour(Label39, colours::White);
    cylinderRow->addWidget(Label39);
    for (int i = 0; i < 4; ++i) {
        auto *box = Text22.add(i, new QLineEdit(QString::number(i + 1)));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(40);
        // A flat box: its colour tells the cylinder's fuel, and the style's rounded
        // frame cost more than the rest of a frame whenever the colours change.
        box->setFrame(false);
        cylinderRow->addWidget(box);
    }
    cylinderRow->addStretch(1);
    for (QWidget *comesAndGoes : cylinders->findChildren<QWidget *>()) {
        QSizePolicy policy = comesAndGoes->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        comesAndGoes->setSizePolicy(policy);
    }
    layout->addWidget(new ControlPlace(cylinders));

    // The bar advances with every petrol sample: painted flat, each step repaints the
    // bar alone, cheaply.
    ProgressBar1 = named<PlainProgressBar>("ProgressBar1");
    ProgressBar1->setRange(0, 101);
    layout->addWidget(new ControlPlace(ProgressBar1));
    Label3 = named<QLabel>("Label3");
    Label3->setWordWrap(true);
    Label3->setMinimumHeight(60);
    layout->addWidget(new ControlPlace(Label3));

    auto *buttons = new QHBoxLayout;
    Command60 = named<QPushButton>("Command60", QStringLiteral("BAŞLA"));
    Command61 = named<QPushButton>("Command61", QStringLiteral("DURDUR"));
    // Each is disabled while the other is free: the caption reads either way.
    setButtonColour(Command60, colours::LightGreen);
    setButtonColour(Command61, colours::LightRed);
    buttons->addStretch(1);
    buttons->addWidget(Command60);
    buttons->addWidget(Command61);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    paint();
}

void AutoCalibrationPage::install() {
    frame11_ = &ctx.pages.get<Frame11>();
    frame11_->addSection(this);
    frame11_->setStageHooks({[this] {
                                 if (gasStepMayBegin())
                                     baslatt(true);
                             },
                             [this] { return streamSilent(); }});
    ctx.pages.addOpener(QStringLiteral("AutoCalibration"), [this] { otomayar(); });
    connect(Command60, &QPushButton::clicked, this, &AutoCalibrationPage::startPressed);
    connect(Command61, &QPushButton::clicked, this, &AutoCalibrationPage::stopPressed);
    // DURDUR stops the step whatever the page waits for meanwhile.
    platform::offerDuringWaits(Command61);
    connect(Command43, &QPushButton::clicked, this, [this] { stageSelected(false); });
    connect(Command44, &QPushButton::clicked, this, [this] { stageSelected(true); });

    // The step jobs, each on the short frames while JobCode holds its code. A petrol
    // step's test fails on a frame that does not report the engine on petrol.
    for (const AutoJob &job : autoCalibrationJobs()) {
        ctx.engine.addJob(Branch::Short, static_cast<enum JobCode>(job.code), [this, &job](const LiveFrame &) {
            if (job.onlyOnPetrol && ctx.live.FuelStateBits[5] != 1)
                return FrameFlow::Continue;
            if (isGasStepStart(job.code) && !gasStepMayBegin())
                return FrameFlow::End;
            AutoJobContext jobs = jobContext();
            const FrameFlow flow = carryOut(job.run(jobs, ctx.live), Origin::Frame);
            // A step that ended by itself has put every cylinder back.
            if (ctx.jobs.JobCode == JobNone)
                ctx.cal.GasStepAsked = 0;
            paint();
            return flow;
        });
    }

    ctx.timers[Timer23HintBlink].setTick([this] {
        if (!hintBlink_.tick(ctx.cal.CalStage, strip))
            ctx.timers[Timer23HintBlink].setEnabled(false);
        paint();
    });
}

AutoJobContext AutoCalibrationPage::jobContext() {
    return AutoJobContext{ctx.cal, ctx.blocks, ctx.jobs.JobCode, view};
}

void AutoCalibrationPage::otomayar() {
    // The ECU to petrol and its blocks read, every time.
    if (readSettings(ctx) == SettingsRead::Failed)
        return;
    // The page's state set up for a fresh visit; the lambda warning on the option flags
    // just read, not on those of an earlier read.
    AutoJobContext jobs = jobContext();
    const AutoOpening opening = openAutoCalibration(jobs);
    if (opening.effects.blankReadouts)
        frame11_->blankDeviation();
    if (opening.lambdaWarning)
        platform::messageBox(QStringLiteral("          ") + ctx.lang[0] + QStringLiteral("             "),
                             platform::Buttons::Ok, QStringLiteral(" VELNOR "),
                             platform::Icon::Exclamation);
    // The pair boxes hide: the gas steps put the cylinders on gas themselves.
    frame11_->Command63->show();
    frame11_->frame25->Check9[0]->hide();
    frame11_->frame25->Check9[1]->hide();
    // The ECU into channel mode through the line's owner, reception muted across the
    // 500 ms it takes.
    ctx.flags.DelayDone = 0;
    sendLineCommand(ctx, cmd::ChannelModeEnter);
    ctx.link.ReceiveMuted = 1;
    ctx.timers[Timer12Pause].setEnabled(true);
    platform::waitUntil("ChannelModePause", [this] { return ctx.flags.DelayDone != 0; });
    ctx.link.ReceiveMuted = 0;
    sendRequest(ctx, ModeCalibrationStream, ShortFrameLength, cmd::CalibrationStreamStart);
    platform::doEvents();
    // The page takes the window in place of the menus.
    frame11_->openFor(this);
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuCalibration);
    platform::doEvents();
    // The four step panels without the strip, BENZIN disabled to serve as the fuel
    // indicator, and this page's read-outs.
    for (auto &[i, panel] : Frame10.items())
        panel->hide();
    strip = {};
    frame11_->Command63->setEnabled(false);
    frame11_->Label37[7]->show();
    frame11_->Text21[4]->show();
    frame11_->Label37[4]->hide();
    frame11_->Label40[3]->hide();
    frame11_->Label37[1]->setText(ctx.lang[56]);
    paint();
    platform::doEvents();
    for (StepPanel *panel : {Frame19, Frame23, Frame20, Frame24})
        panel->prepareLooks();
}

void AutoCalibrationPage::startPressed() {
    // A stopped gas step's exit chain ends before the stage starts anew; a close kept
    // meanwhile is carried out instead of the stage.
    awaitSequenceEnd(ctx);
    platform::closeIfKept();
    if (linkLostTold() || !sameEcuAnswers())
        return;
    AutoJobContext jobs = jobContext();
    // A petrol step measures the car on petrol: it starts from a car its frames show on
    // petrol, taken back first when they do not.
    if (stageNeedsPetrol(ctx.cal)) {
        if (ctx.link.RequestMode != ModeCalibrationStream)
            requestStream(Origin::Click);
        const bool onPetrol = petrolShownOrTold(ctx);
        platform::closeIfKept();
        if (!onPetrol) {
            refuseStageOffPetrol(jobs);
            paint();
            return;
        }
    }
    carryOut(::startPressed(jobs), Origin::Click);
    paint();
}

void AutoCalibrationPage::baslatt(bool insideFrame) {
    AutoJobContext jobs = jobContext();
    carryOut(startStage(jobs), insideFrame ? Origin::Frame : Origin::Click);
    paint();
}

void AutoCalibrationPage::stopPressed() {
    AutoJobContext jobs = jobContext();
    const bool lost = linkLost();
    const StepEffects effects = lost ? stopStepUnheard(jobs, commandUnheard(ctx.link.Car)) : stopStep(jobs);
    carryOut(effects, Origin::Click);
    // A gas step's stop takes the car back with the calibration exit, and is judged as
    // an exit is: not heard, the fitter looks at the car and the way back is owed. A
    // DURDUR pressed inside another wait leaves that to the page's exit, which judges
    // whatever the ECU has not shown.
    const bool exitRuns = !lost && runningSequence(ctx) != LineSequence::None && !platform::waiting();
    paint();
    platform::doEvents();
    if (effects.petrolNotTold || (exitRuns && !sequenceHeard(ctx)))
        tellPetrolNotTold(ctx);
}

// Whether what the page sends can reach the ECU: the one place the page judges the link.
bool AutoCalibrationPage::linkLost() const { return ::linkLost(ctx); }

// A step the ECU cannot hear is not begun, and nothing is tried on the port: the fitter
// is told why and what to do. true when he was.
bool AutoCalibrationPage::linkLostTold() {
    if (!linkLost())
        return false;
    platform::messageBox(ui::text(ui::Msg::LinkLostOnPage, ctx.texts.LangIndex), platform::Buttons::Ok, {},
                         platform::Icon::Exclamation);
    return true;
}

// A stage writes the page's gas pair into the car it drives. After a silence or a new
// search another ECU may answer: before the stage opens its stream, the tool looks, as
// the openers do, whether the ECU that answers holds the blocks the page was opened on.
// false when nothing is to start: the look failed (the fitter is told, the ECU sent
// nothing more, a later click looks again), or another ECU or other settings answer (the
// fitter chooses about his edits, and the page, whose steps were measured on the other
// car, closes saying why).
bool AutoCalibrationPage::sameEcuAnswers() { return ::sameEcuAnswers(ctx, *frame11_, NoAnswer::Tell); }

// Job 113, which begins again the gas step a silence stopped, and a gas step's first
// frame: the step writes the page's pair into the car before anything else. After a
// silence another ECU may answer: the step is held, and after the frame the page looks
// once which ECU answers. The same ECU: the step begins, as BAŞLA begins it, with what
// was measured so far kept. Another, or none: the page closes, saying why, and nothing
// of this car goes into that one.
bool AutoCalibrationPage::gasStepMayBegin() {
    if (ctx.link.EcuMayHaveChanged == 0)
        return true;
    AutoJobContext jobs = jobContext();
    awaitEcuLook(jobs);
    paint();
    platform::later(this, [this] {
        // Left meanwhile: nothing to begin.
        if (!isVisible() || !frame11_->isVisible())
            return;
        if (::sameEcuAnswers(ctx, *frame11_, NoAnswer::Close))
            baslatt();
    });
    return false;
}

void AutoCalibrationPage::stageSelected(bool loaded) {
    awaitSequenceEnd(ctx);
    platform::closeIfKept();
    if (linkLostTold() || !sameEcuAnswers())
        return;
    AutoJobContext jobs = jobContext();
    carryOut(selectStage(jobs, loaded), Origin::Click);
    paint();
}

void AutoCalibrationPage::syselek() {
    if (::syselek(strip, ctx.cal, view))
        ctx.timers[Timer23HintBlink].setEnabled(true);
    paint();
}

FrameFlow AutoCalibrationPage::carryOut(const StepEffects &effects, Origin origin) {
    if (effects.settledSend) {
        sendJobCommand(ctx, *effects.settledSend);
        // What the gas step asks of the car, as it leaves: all its commands ask for
        // channel mode or gas, but the one that restores every cylinder.
        ctx.cal.GasStepAsked = *effects.settledSend == cmd::ChannelRestoreAll ? 0 : 1;
    }
    if (effects.multiplierWrite)
        scheduleGasMultiplierWrite(ctx);
    if (effects.offsetWrite)
        scheduleGasOffsetWrite(ctx);
    if (effects.requestStream)
        requestStream(origin);
    if (effects.blankReadouts)
        frame11_->blankDeviation();
    // A step's way back is judged by the frames made after it, once this frame is
    // handled; a page left meanwhile has its exit judge the car instead.
    if (effects.judgeReturn)
        platform::later(this, [this] {
            if (isVisible())
                petrolShownOrTold(ctx);
        });
    if (effects.parametersChanged) {
        frame11_->frame18->showLineFit(ctx.blocks);
        frame11_->frame18->showGasPair(ctx.blocks);
    }
    switch (effects.end) {
    case FrameEnd::Continue:
        return FrameFlow::Continue;
    case FrameEnd::EndKeepAlive:
        armKeepAlive(ctx);
        return FrameFlow::End;
    case FrameEnd::End:
        break;
    }
    return FrameFlow::End;
}

bool AutoCalibrationPage::streamSilent() {
    AutoJobContext jobs = jobContext();
    const StepEffects effects = watchdogStageTick(jobs);
    if (effects.blankReadouts)
        frame11_->blankDeviation();
    paint();
    return effects.requestStream;
}

// CalibrationStreamStart, as the page's buttons send it: RequestMode, EchoPending and
// ExpectedLength stay as the opening set them. Inside a frame no events run.
//
// A click may come after a stop whose chain went out without frames (into a silence or
// garble), which gave the stream up: no mode reads the frames and no watchdog watches
// them. The stage then opens what it needs again, as the page's opening does: channel
// mode and the short stream's request with its mode. Either way the watchdog watches
// the stream from the click on, so that a silence is told on the status line and a gas
// step started again on the ECU's frames, never waited on for ever.
void AutoCalibrationPage::requestStream(Origin origin) {
    if (origin == Origin::Frame) {
        writeCommand(ctx, cmd::CalibrationStreamStart);
        return;
    }
    if (ctx.link.RequestMode != ModeCalibrationStream)
        startCalibrationStream(ctx);
    else
        writeCommand(ctx, cmd::CalibrationStreamStart);
    ctx.timers[Timer21Watchdog].restart();
    platform::doEvents();
}

// The page repaints under its rows as they change (the status line, the boxes and the
// bar that come and go): from its picture.
void AutoCalibrationPage::paintEvent(QPaintEvent *event) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    picture_.paint(*this, option, event->region());
}

void AutoCalibrationPage::paint() {
    const std::array<StepPanel *, 4> panels{Frame19, Frame23, Frame20, Frame24};
    for (int i = 0; i < 4; ++i)
        panels[i]->showLook(view.panels[i], view.done[i]);
    Label3->setText(view.statusText < 0 ? QStringLiteral(" ") : ctx.lang[view.statusText]);
    paintStatusLook(Label3, view.statusLook);
    ProgressBar1->setVisible(view.barShown);
    ProgressBar1->setValue(std::clamp(view.barValue, 0, 101));
    Label39->setVisible(view.cylindersShown);
    for (int i = 0; i < 4; ++i) {
        Text22[i]->setVisible(view.cylindersShown);
        setBackColour(Text22[i], cylinderColour(view.cylinders[i]));
    }
    Command60->setEnabled(view.startEnabled);
    Command61->setEnabled(view.stopEnabled);
    Command43->setEnabled(view.unloadedEnabled);
    Command44->setEnabled(view.loadedEnabled);
    if (frame11_) {
        Frame18 &parameters = *frame11_->frame18;
        for (int i = 0; i < 3; ++i) {
            setBoxText(parameters.Text15[i], view.unloadedMeans[i].isEmpty() ? QStringLiteral(" ") : view.unloadedMeans[i]);
            setBoxText(parameters.Text16[i], view.loadedMeans[i].isEmpty() ? QStringLiteral(" ") : view.loadedMeans[i]);
        }
        setBoxText(parameters.Text19[3], view.referenceGasTime.isEmpty() ? QStringLiteral(" ") : view.referenceGasTime);
        if (!view.referencePetrolTime.isEmpty())
            setBoxText(parameters.Text20[2], view.referencePetrolTime);
    }

    for (int i = 0; i < 6; ++i)
        showPanel(Frame10[i], Label9[i], StepPanel::colour(strip.panels[i]), strip.done[i]);
    for (int i = 0; i < 3; ++i)
        Command33[i]->setEnabled(strip.buttonsEnabled[i]);
    for (int i = 0; i < 3; ++i)
        Image3[i]->setVisible(strip.hintsShown[i]);
    for (int i = 0; i < 2; ++i)
        Image4[i]->setVisible(strip.hintsShown[3 + i]);
}
