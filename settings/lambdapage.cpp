#include "settings/lambdapage.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/quietline.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "settings/ecuwrite.h"
#include "settings/mapcalibration.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString NoReading = QStringLiteral("--------");

// The prompt's ordinary text. Black cannot be read on the panel's blue, and every grey
// that can reads as a disabled caption: it takes the white of the panel's live captions.
const QColor PromptColour = colours::White;

// The MAP sensor group: what OEM mode enables.
constexpr int MapGroupLabels[] = {2, 3, 4, 5, 6, 7, 8, 9};

}  // namespace

LambdaPage::LambdaPage(Context &ctx) : ConfigPage(ctx, QStringLiteral("LambdaPage")) {
    auto *layout = new QVBoxLayout(this);

    Frame3 = named<QGroupBox>("Frame3", QStringLiteral("LAMBDA OKSİJEN SENSÖRÜ"));
    auto *lambda = new QGridLayout(Frame3);
    const char *lambdaCaptions[] = {"Bağlı değil", "Bağlı", "OEM"};
    for (int i = 0; i < 3; ++i)
        lambda->addWidget(Option8.add(i, new QRadioButton(QString::fromUtf8(lambdaCaptions[i]))), 0, i);
    const char *labelCaptions[] = {" ", "", "Sensor volt. ", "M.A.P. rölanti yüksüz (mbar.)",
                                   "M.A.P. motor stop (mbar.)", "--------", "--------", "mV.", "mV.", "mV."};
    for (int i = 0; i < 10; ++i)
        Label15.add(i, new QLabel(QString::fromUtf8(labelCaptions[i])));
    const char *boxTexts[] = {"5.06", "350", "1000"};
    for (int i = 0; i < 3; ++i)
        Text12.add(i, new QLineEdit(QString::fromLatin1(boxTexts[i])));
    Text12[0]->setReadOnly(true);
    lambda->addWidget(Label15[2], 1, 0);
    lambda->addWidget(Text12[0], 1, 1);
    lambda->addWidget(Label15[7], 1, 2);
    lambda->addWidget(Label15[3], 2, 0);
    lambda->addWidget(Text12[1], 2, 1);
    lambda->addWidget(Label15[5], 2, 2);
    lambda->addWidget(Label15[8], 2, 3);
    lambda->addWidget(Label15[4], 3, 0);
    lambda->addWidget(Text12[2], 3, 1);
    lambda->addWidget(Label15[6], 3, 2);
    lambda->addWidget(Label15[9], 3, 3);
    Command37 = named<QPushButton>("Command37", QStringLiteral("KALİBRE ET"));
    lambda->addWidget(Command37, 4, 1);
    Label15[0]->hide();  // the calibration's prompt, shown by its first press
    lambda->addWidget(Label15[0], 5, 0, 1, 4);
    layout->addWidget(Frame3);

    Frame14 = named<QGroupBox>("Frame14");
    auto *signal = new QGridLayout(Frame14);
    const char *signalCaptions[] = {"bağlı değil", "bağlı"};
    for (int i = 0; i < 2; ++i)
        signal->addWidget(Option12.add(i, new QRadioButton(QString::fromUtf8(signalCaptions[i]))), 0, i);
    const char *scaleCaptions[] = {"RPM x 2", "RPM / 2"};
    for (int i = 0; i < 2; ++i)
        signal->addWidget(Command53.add(i, new QPushButton(QString::fromLatin1(scaleCaptions[i]))), 1, i);
    Label10 = named<QLabel>("Label10", QStringLiteral("RPM"));
    Text5 = named<QLineEdit>("Text5");
    Text5->setReadOnly(true);
    signal->addWidget(Label10, 2, 0);
    signal->addWidget(Text5, 2, 1);
    setCaptionColour(Label15[1], colours::LightRed);
    Label15[1]->hide();
    signal->addWidget(Label15[1], 3, 0, 1, 2);
    layout->addWidget(Frame14);
    layout->addStretch(1);
    setMapGroupEnabled(false);
}

void LambdaPage::install() {
    ctx.pages.addOpener(QStringLiteral("Lambda"), [this] {
        // Command15: the calibration starts afresh, nothing is posted, and the wizard's
        // buttons are not this page's.
        state_.MapCalStep = 0;
        postJob(ctx, JobNone);
        ctx.pages.get<Frame1>().hideWizardButtons();
        lamba();
    });
    for (const auto &[i, option] : Option8.items())
        connect(option, &QRadioButton::clicked, this, [this, i = i] { chooseLambda(i); });
    for (const auto &[i, option] : Option12.items())
        connect(option, &QRadioButton::clicked, this, [this, i = i] {
            // JobCode 133: the RPM signal command on the next two frames.
            if (i == 1)
                postJob(ctx, JobRpmSignalFirst);
            chooseRpmSignal(ctx.blocks, i);
        });
    for (const auto &[i, button] : Command53.items())
        connect(button, &QPushButton::clicked, this, [this, i = i] { clickRpmScale(ctx.blocks, state_, i); });
    connect(Command37, &QPushButton::clicked, this, [this] { calibrateClicked(); });
    ctx.engine.addDisplay(Branch::Long, {[this](const LiveFrame &) { showLiveTexts(); }, {}});
}

void LambdaPage::addDecodeInputs(LiveDecodeInputs &inputs) const { applyLambdaPage(state_, inputs); }

void LambdaPage::panelLeft() {
    leaveLambdaPage(state_);
    Label15[0]->hide();
}

void LambdaPage::showLiveTexts() {
    if (isHidden())
        return;
    const LambdaLiveTexts texts = lambdaLiveTexts(state_, ctx.live);
    Text5->setText(texts.speed);
    Label15[1]->setText(ctx.texts.LangText[67]);
    Label15[1]->setVisible(texts.warningShown);
    Text12[0]->setText(texts.sensorVoltage);
}

void LambdaPage::settingsRead() {
    // OEM mode is offered by what the ECU just read supports, whichever page read it.
    Option8[LambdaOem]->setEnabled(ctx.blocks.VersionCode >= 2);
}

bool LambdaPage::lamba() {
    // A petrol switch that gave up has its notice up: the page stays closed.
    if (!benzkontrol(ctx))
        return false;
    const SettingsRead read = readSettingsUnlessRead(ctx, PetrolSwitch::AlreadyDone);
    if (read == SettingsRead::Failed)
        return false;
    if (read == SettingsRead::ReadNow)
        tkonvert(ctx);
    // No MAP reading taken yet on this visit, and a calibration left half done starts
    // again at its first press, under its first press's caption.
    Label15[5]->setText(NoReading);
    Label15[6]->setText(NoReading);
    openLambdaPage(state_);
    Command37->setText(ctx.texts.CalibrateCaption);
    // A stream still stopping is let through before ours starts; a line that never goes
    // quiet was told, and the page stays closed.
    if (!awaitQuietLine(ctx))
        return false;
    postJob(ctx, JobNone);
    startLiveStream(ctx);
    showOptions();
    platform::doEvents();
    // The page opens with its way out: only choosing OEM holds the fitter here.
    Frame1 &panel = ctx.pages.get<Frame1>();
    panel.setExitsEnabled(true);
    panel.showPage(*this);
    return true;
}

// Set from code, which no user handler sees.
void LambdaPage::showOptions() {
    Option12[ctx.blocks.OptionFlags2[RpmSignalConnectedFlag] != 0 ? 1 : 0]->setChecked(true);
    state_.LambdaOption = lambdaOptionOf(ctx.blocks);
    Option8[state_.LambdaOption]->setChecked(true);
    setMapGroupEnabled(state_.LambdaOption == LambdaOem);
}

// Another ECU's settings in place of the ones shown: its options, and a calibration
// begun for the other car starts afresh. The page holds the fitter only as its own
// OEM choice would.
void LambdaPage::settingsReplaced() {
    state_.MapCalStep = 0;
    Command37->setText(ctx.texts.CalibrateCaption);
    Label15[0]->hide();
    showOptions();
    ctx.pages.get<Frame1>().setExitsEnabled(true);
}

void LambdaPage::showAgain() {
    ctx.pages.get<Frame1>().showPage(*this);
    askForStreamUntilAnswered();
}

// A petrol switch that gave up stopped the page's stream: it is asked for again, and
// the watchdog asks on every tick until the ECU answers, so that the speed shown is
// live again without the fitter doing anything.
void LambdaPage::askForStreamUntilAnswered() {
    postJob(ctx, JobNone);
    startLiveStream(ctx);
    ctx.timers[Timer21Watchdog].setEnabled(true);
}

void LambdaPage::setMapGroupEnabled(bool enabled) {
    for (int i : MapGroupLabels)
        Label15[i]->setEnabled(enabled);
    for (const auto &[i, box] : Text12.items())
        box->setEnabled(enabled);
    Command37->setEnabled(enabled);
}

void LambdaPage::chooseLambda(int index) {
    chooseLambdaOption(ctx.blocks, state_, index);
    setMapGroupEnabled(index == LambdaOem);
    if (index == LambdaOem) {
        // Until a calibration ends well, or another option is chosen, the page cannot
        // be left and the wizard cannot move on.
        Label15[5]->setText(NoReading);
        Label15[6]->setText(NoReading);
        prompt(PromptColour, QStringLiteral(" "));
    }
    ctx.pages.get<Frame1>().setExitsEnabled(index != LambdaOem);
    platform::doEvents();
}

void LambdaPage::prompt(const QColor &colour, const QString &text) {
    setCaptionColour(Label15[0], colour);
    Label15[0]->setText(text);
}

void LambdaPage::calibrateClicked() {
    ctx.blocks.SettingsChanged = 1;
    switch (state_.MapCalStep) {
    case 0: firstPress(); break;
    case 1: secondPress(); break;
    case 2: thirdPress(); break;
    default: ++state_.MapCalStep; break;
    }
}

// The entries are checked before anything reaches the ECU: a refused entry sends
// nothing, and the ECU keeps the correction it has. Both boxes show whether they were
// taken.
bool LambdaPage::entriesAccepted() {
    const MapEntries entries = checkMapEntries(Text12[1]->text(), Text12[2]->text());
    setBackColour(Text12[1], entries.check == MapEntryCheck::IdleRefused ? colours::LightRed : colours::White);
    if (entries.check != MapEntryCheck::IdleRefused)
        setBackColour(Text12[2], entries.check == MapEntryCheck::StoppedRefused ? colours::LightRed : colours::White);
    if (entries.check != MapEntryCheck::Accepted)
        return false;
    v1_ = entries.v1;
    v2_ = entries.v2;
    return true;
}

void LambdaPage::firstPress() {
    if (!entriesAccepted())
        return;

    // The stream stops on the next frame.
    Command37->setEnabled(false);
    ctx.flags.ReplyTimedOut = 0;
    postJob(ctx, JobLiveStopForSensor);
    ctx.timers[Timer9ReplyTimeout].setEnabled(true);
    platform::waitUntil("ReplyTimedOut", [&] { return ctx.flags.ReplyTimedOut != 0; });
    // A petrol switch that gave up has its notice up: nothing is written, the page
    // comes live again when the ECU answers, and the press can be made again.
    if (!benzkontrol(ctx)) {
        askForStreamUntilAnswered();
        Command37->setEnabled(true);
        return;
    }
    // The neutral correction written.
    ctx.blocks.DataBlock[5] = NeutralMapGainRaw;
    ctx.blocks.DataBlock[6] = NeutralMapOffsetRaw;
    ecuyaz(ctx);
    restartStream();
    // Another ECU's settings taken in place of the written ones leave no OEM mode to
    // calibrate, when that ECU has none.
    Command37->setEnabled(state_.LambdaOption == LambdaOem);
    // A failed write keeps its notice; the calibration cannot go on from there.
    if (ctx.flags.TransferFailed == 1)
        return;
    // The first reading is taken at idle on the next press.
    Label15[5]->setText(NoReading);
    Label15[6]->setText(NoReading);
    ctx.pages.get<Frame1>().Command23->setEnabled(false);
    Command37->setText(ctx.texts.StartCaption);
    prompt(PromptColour, ctx.texts.LangText[14]);
    Label15[0]->show();
    platform::doEvents();
    state_.MapCalStep = 1;
}

// The long stream asked for three times, 400 ms apart (the pause the ECU write leaves
// on Timer1).
void LambdaPage::restartStream() {
    for (int i = 0; i < 3; ++i) {
        ctx.flags.DelayDone = 0;
        postJob(ctx, JobNone);
        sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
        ctx.jobs.KeepAliveCount = 0;
        if (i == 2)
            break;
        ctx.timers[Timer1Pause].setEnabled(true);
        platform::waitUntil("DelayDone(Timer1)", [&] { return ctx.flags.DelayDone != 0; });
    }
}

void LambdaPage::secondPress() {
    r1_ = ctx.live.RawMapReading;
    Label15[5]->setText(platform::numberText(ctx.live.MapSensorMv));
    prompt(PromptColour, ctx.texts.LangText[17]);
    platform::doEvents();
    state_.MapCalStep = 2;
}

void LambdaPage::thirdPress() {
    // The pressures the boxes show are the ones fitted: an entry changed since the first
    // press is checked again, and a refused one keeps the step for another press.
    if (!entriesAccepted())
        return;
    const float r2 = ctx.live.RawMapReading;
    Label15[6]->setText(platform::numberText(ctx.live.MapSensorMv));
    Command37->setText(ctx.texts.CalibrateCaption);
    const MapCalResult result = computeMapCalibration(v1_, v2_, r1_, r2);
    ctx.live.RawMapReading = 0;
    ctx.blocks.MapSensorGainRaw = result.GainRaw;
    ctx.blocks.MapSensorOffsetRaw = result.OffsetRaw;
    state_.MapCalStep = 0;
    if (result.outcome != MapCalOutcome::Done) {
        // Readings too close, or a gain the ECU cannot take: the neutral pair, and
        // the page stays closed until a calibration ends well.
        prompt(colours::LightRed, ctx.texts.LangText[result.outcome == MapCalOutcome::GainOutOfRange ? 68 : 69]);
        return;
    }
    // Done: the page and the wizard may be left again.
    prompt(PromptColour, ctx.texts.LangText[39]);
    ctx.pages.get<Frame1>().setExitsEnabled(true);
    Command37->setEnabled(false);
}
