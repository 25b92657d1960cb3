/*
 * Builds the switchover page: a petrol-to-gas frame and a gas-to-petrol frame, each with radio
 * options, read-only boxes and a "+"/"-" pair, plus a beeper check and a fold button. install
 * registers the opener and five formatters by name, and wires the pairs to the rule groups from
 * switchoverrules. The display methods write text computed from ctx.blocks into the boxes with
 * signals blocked, then pump events. gecoz opens the page through Frame1 and refreshes every
 * display.
 */
#include "settings/switchoverpage.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/steppair.h"
#include "settings/switchoverrules.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

namespace {

QLineEdit *readOnlyBox(QLineEdit *box) {
    // Read-only and unfocusable, the boxes are displays only. The pairs and options do all the
    // editing.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedWidth(80);
    return box;
}

void setText(QLineEdit *box, const QString &text) {
    // Blocking signals keeps the page's own writes from reaching any handler connected to the box.
    const QSignalBlocker quiet(box);
    box->setText(text);
}

}  // namespace

SwitchoverPage::SwitchoverPage(Context &ctx) : ConfigPage(ctx, QStringLiteral("SwitchoverPage")) {
    auto *layout = new QVBoxLayout(this);

    Frame7 = named<QGroupBox>("Frame7", QStringLiteral("FROM PETROL TO GAS SWITCHOVER"));
    auto *toGas = new QGridLayout(Frame7);
    const char *optionCaptions[] = {"Regulator temp.(C)", "RPM threshold", "Benzin+gaz tur sayısı",
                                    "Delay time (s.)", "Switchover condition"};
    // Option1 indices 5..9 match the base index 5 handed to connectStepPair in install, so option
    // 5 steps the first rule of switchoverSteps.
    for (int i = 5; i <= 9; ++i) {
        const int row = i - 5;
        toGas->addWidget(Option1.add(i, new QRadioButton(QString::fromUtf8(optionCaptions[row]))), row, 0);
        // Boxes 4..7 show the first four; the condition's name shows in box 0.
        toGas->addWidget(readOnlyBox(Text2.add(i == 9 ? 0 : i - 1, new QLineEdit)), row, 1);
    }
    addStepPair(Command36, toGas, 0, 2);
    Check4 = named<QCheckBox>("Check4", QStringLiteral("Beeper on switchover"));
    // The check spans two columns on row 5, below the five option rows, with the fold button
    // beside it in the pair's column.
    toGas->addWidget(Check4, 5, 0, 1, 2);
    Command74 = named<QPushButton>("Command74", QStringLiteral("▼"));
    toGas->addWidget(Command74, 5, 2);
    // Row 6 takes the extra height when the frame is unfolded, so the rows above keep their size.
    toGas->setRowStretch(6, 1);
    layout->addWidget(Frame7);

    // Frame8 is a control array, and only element 0 is created.
    auto *toPetrol = new QGridLayout(
        Frame8.add(0, new QGroupBox(QStringLiteral("FROM GAS TO PETROL SWITCHOVER"))));
    const char *petrolCaptions[] = {"Min. rail pressure (mBar)", "Dead time (s.)"};
    for (int i = 0; i < 2; ++i) {
        toPetrol->addWidget(Option2.add(i, new QRadioButton(QString::fromLatin1(petrolCaptions[i]))), i, 0);
        // Boxes 4 and 5 of Text3 are the ones mingas writes.
        toPetrol->addWidget(readOnlyBox(Text3.add(i + 4, new QLineEdit)), i, 1);
    }
    addStepPair(Command39, toPetrol, 0, 2);
    layout->addWidget(Frame8[0]);
    layout->addStretch(1);
    // This runs after all rows exist, so sizeHint already accounts for them when the folded height
    // is applied.
    setFrame7Twips(FoldedTwips);
}

void SwitchoverPage::install() {
    ctx.pages.addOpener(QStringLiteral("Switchover"), [this] {
        ctx.pages.get<Frame1>().hideWizardButtons();
        gecoz();
    });
    // Each Formatter is registered under formatterName, so a StepOutcome's formatter reaches the
    // matching member.
    const std::pair<Formatter, void (SwitchoverPage::*)()> formatters[] = {
        {Formatter::watertemp, &SwitchoverPage::watertemp}, {Formatter::gecrpm, &SwitchoverPage::gecrpm},
        {Formatter::overdelay, &SwitchoverPage::overdelay}, {Formatter::mingas, &SwitchoverPage::mingas},
        {Formatter::sivicik, &SwitchoverPage::sivicik},
    };
    for (const auto &[formatter, format] : formatters)
        ctx.pages.addFormatter(QString::fromLatin1(formatterName(formatter)), [this, format = format] {
            (this->*format)();
        });
    connectStepPair(ctx, Command36, switchoverSteps(), &Option1, 5);
    connectStepPair(ctx, Command39, fallbackSteps(), &Option2);
    // clicked fires only on user action, not on setChecked, so showOptionFlags never runs this
    // handler.
    connect(Check4, &QCheckBox::clicked, this, [this](bool checked) {
        ctx.blocks.OptionFlags[SwitchoverBeepFlag] = checked ? 1 : 0;
        ctx.blocks.SettingsChanged = 1;
        // konvert runs only after both the flag and the changed mark are set.
        konvert(ctx.blocks);
    });
    connect(Command74, &QPushButton::clicked, this, [this] {
        // Any height other than the unfolded one switches to unfolded. Only the unfolded height
        // folds.
        setFrame7Twips(frame7Twips_ == UnfoldedTwips ? FoldedTwips : UnfoldedTwips);
        platform::doEvents();
    });
}

// tkonvert shows the beeper flag; no user handler sees it.
void SwitchoverPage::showOptionFlags() {
    const QSignalBlocker quiet(Check4);
    Check4->setChecked(ctx.blocks.OptionFlags[SwitchoverBeepFlag] == 1);
}

bool SwitchoverPage::gecoz() {
    // The stored height is applied again on each opening, so the fold state carries over. gecoz is
    // false only when reading settings failed.
    return ctx.pages.get<Frame1>().openPage(*this, [this] {
        setFrame7Twips(frame7Twips_);
        watertemp();
        gecrpm();
        overdelay();
        sivicik();
        mingas();
    }) != SettingsRead::Failed;
}

void SwitchoverPage::setFrame7Twips(int twips) {
    frame7Twips_ = twips;
    // 15 twips to the pixel. The design's folded height would press the six rows below
    // the height of their boxes and buttons: the frame is never lower than its rows
    // need in the font of the language shown.
    Frame7->setFixedHeight(std::max(twips / 15, Frame7->sizeHint().height()));
}

void SwitchoverPage::watertemp() {
    setText(Text2[4], switchoverTempText(ctx.blocks));
    // Pumping events after each display lets the box repaint before the next step or display runs.
    platform::doEvents();
}

void SwitchoverPage::gecrpm() {
    setText(Text2[5], switchoverRpmText(ctx.blocks));
    platform::doEvents();
}

void SwitchoverPage::overdelay() {
    setText(Text2[6], overlapRevsText(ctx.blocks));
    setText(Text2[7], switchoverDelayText(ctx.blocks));
    platform::doEvents();
}

void SwitchoverPage::mingas() {
    setText(Text3[4], minGasPressureText(ctx.blocks));
    setText(Text3[5], gasDeadTimeText(ctx.blocks));
    platform::doEvents();
}

void SwitchoverPage::sivicik() {
    // The text shown comes from the chosen language's table, at index 40 or 41.
    setText(Text2[0], ctx.texts.LangText[switchoverConditionTextIndex(ctx.blocks)]);
    platform::doEvents();
}
