#include "settings/frame9.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livevalues.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/fuellevel.h"
#include "settings/steppair.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/texts.h"
#include "ui/pages.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

Frame9::Frame9(Context &ctx) : ConfigPage(ctx, QStringLiteral("Frame9")) {
    setTitle(QStringLiteral("FUEL LEVEL INDICATOR"));
    setFlat(false);
    auto *grid = new QGridLayout(this);

    // The gauge: full at the top, LED 4 down to LED 1, empty at the bottom; each lamp's
    // threshold box with its option button beside it.
    grid->addWidget(Label12.add(5, new QLabel(QStringLiteral("DOLU"))), 0, 0);
    const char *ledCaptions[] = {"1. LED flash", "2. LED ", "3. LED ", "4. LED ", "1. LED "};
    for (int i = 0; i < 5; ++i)
        Label12.add(i, new QLabel(QString::fromLatin1(ledCaptions[i])));
    for (int k = 3; k >= 0; --k) {
        const int row = 4 - k;
        grid->addWidget(Label12[k], row, 0);
        auto *box = Text4.add(k + 1, new QLineEdit);
        box->setReadOnly(true);  // the "+"/"-" pair steps the thresholds
        box->setFixedWidth(70);
        grid->addWidget(box, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("V.")), row, 2);
        grid->addWidget(Option3.add(k, new QRadioButton), row, 3);
    }
    grid->addWidget(Label12[4], 5, 0);
    grid->addWidget(Label12.add(6, new QLabel(QStringLiteral("BOS"))), 6, 0);

    auto *plus = Command42.add(0, new QPushButton(QStringLiteral("+")));
    auto *minus = Command42.add(1, new QPushButton(QStringLiteral("-")));
    grid->addWidget(plus, 1, 4);
    grid->addWidget(minus, 2, 4);

    grid->addWidget(new QLabel(QStringLiteral("SENSOR")), 7, 0);
    auto *sensor = Text4.add(0, new QLineEdit);
    sensor->setReadOnly(true);
    sensor->setFocusPolicy(Qt::NoFocus);
    sensor->setFixedWidth(70);
    grid->addWidget(sensor, 7, 1);
    grid->addWidget(new QLabel(QStringLiteral("V.")), 7, 2);

    grid->addWidget(Label12.add(8, new QLabel), 8, 0);
    auto *setting = Text4.add(5, new QLineEdit(QStringLiteral("110")));
    setting->setFixedWidth(70);
    grid->addWidget(setting, 8, 1);
    grid->setRowStretch(9, 1);
}

void Frame9::install() {
    ctx.pages.addOpener(QStringLiteral("FuelLevel"), [this] {
        ctx.pages.get<Frame1>().hideWizardButtons();
        samandira();
    });
    ctx.pages.addFormatter(QStringLiteral("sevye"), [this] { sevye(); });
    connectStepPair(ctx, Command42, levelThresholdSteps(), &Option3);
    connect(Text4[5], &QLineEdit::editingFinished, this, [this] { levelSettingLeft(); });
    // The sensor voltage of each long frame while the page is open. The frames leave
    // the progress window alone: a notice over the page (the semi notice of the run's
    // first read) stays until the fitter closes it.
    ctx.engine.addDisplay(Branch::Long, {[this](const LiveFrame &) {
                                             if (isHidden())
                                                 return;
                                             Text4[0]->setText(platform::numberText(ctx.live.FuelLevelVolts));
                                         },
                                         {}});
}

void Frame9::addDecodeInputs(LiveDecodeInputs &inputs) const { inputs.FuelLevelPageVisible = !isHidden(); }

void Frame9::samandira() {
    if (ctx.pages.get<Frame1>().openPage(*this, [this] { sevye(); }) == SettingsRead::Failed)
        return;
    // The long stream feeds the sensor box; it is asked for once.
    postJob(ctx, JobNone);
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    platform::doEvents();
}

void Frame9::sevye() {
    const auto texts = sevyeTexts(ctx.blocks);
    for (int k = 1; k <= 5; ++k) {
        const QSignalBlocker quiet(Text4[k]);
        Text4[k]->setText(texts[size_t(k - 1)]);
    }
}

void Frame9::levelSettingLeft() {
    const LevelSettingEntry entry = enterLevelSetting(ctx.blocks, Text4[5]->text());
    if (!entry.refused)
        ctx.blocks.SettingsChanged = 1;
    // The box shows what the ECU will get, not what was typed; light red when what was
    // typed was refused.
    const QString typed = Text4[5]->text();
    setBackColour(Text4[5], entry.refused ? colours::LightRed : colours::White);
    {
        const QSignalBlocker quiet(Text4[5]);
        Text4[5]->setText(entry.text);
    }
    // The box is left also by pressing the panel's exit, which closes the page in the
    // same moment: the fitter is told what was dropped.
    if (entry.refused)
        platform::messageBox(ui::text(ui::Msg::LevelSettingRefused, ctx.texts.LangIndex).arg(typed, entry.text));
    platform::doEvents();
}
