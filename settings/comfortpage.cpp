/*
 * Lays out the driving comfort page, shows the blocks' values through five formatters, and lets
 * the check boxes and the "+"/"-" pairs change those values. The constructor builds the frames and
 * records in pairs_ which buttons, step group and option elements belong together. install
 * registers the opener, the formatters, the check-box handlers and the repeat timer's tick. A
 * mouse press is caught by eventFilter and handed later to pressed. pressed steps once and starts
 * Timer15 while hold_ is running; each tick then asks hold_ for the next step for as long as
 * stillHeld holds.
 */
#include "settings/comfortpage.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/fault.h"
#include "platform/wait.h"
#include "settings/comfortrules.h"
#include "settings/ecublocks.h"
#include "settings/steppair.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// The formatters write these boxes. Being read-only and outside the focus chain, a box can be
// changed by the user only through its pair.
QLineEdit *readOnlyBox(QLineEdit *box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedWidth(70);
    return box;
}

// The "+"/"-" pairs take no keyboard focus: only the mouse steps them.
constexpr Qt::FocusPolicy MouseOnly = Qt::NoFocus;

// QSignalBlocker keeps textChanged from leaving the box during the write and unblocks when quiet
// leaves scope.
void setText(QLineEdit *box, const QString &text) {
    const QSignalBlocker quiet(box);
    box->setText(text);
}

// No toggled or stateChanged signal leaves the box while the formatter sets it.
void tick(QCheckBox *box, bool checked) {
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

// The new group box is stored at index in Frame8 and returned, so a grid layout can be built
// directly on it.
QGroupBox *frame(ControlArray<QGroupBox> &frames, int index, const char *caption) {
    return frames.add(index, new QGroupBox(QString::fromUtf8(caption)));
}

}  // namespace

ComfortPage::ComfortPage(Context &ctx) : ConfigPage(ctx, QStringLiteral("ComfortPage")) {
    auto *layout = new QGridLayout(this);

    // Injector parameters.
    auto *injector = new QGridLayout(frame(Frame8, 1, "ENJEKTÖR PARAMETRELERİ"));
    Check1 = named<QCheckBox>("Check1", QStringLiteral("Check1"));
    injector->addWidget(Check1, 0, 0);
    const char *injectorCaptions[] = {"Pik süresi", "Enjektör voltajı"};
    for (int i = 0; i < 2; ++i) {
        // Radio i and box i share row i+1. The checked radio picks which of the boxes the pair
        // steps.
        injector->addWidget(Option4.add(i, new QRadioButton(QString::fromUtf8(injectorCaptions[i]))), i + 1, 0);
        injector->addWidget(readOnlyBox(Text23.add(i, new QLineEdit)), i + 1, 1);
    }
    addStepPair(Command34, injector, 1, 2, MouseOnly);
    layout->addWidget(Frame8[1], 0, 0);

    // Switch to petrol on idle, and back to gas.
    auto *idle = new QGridLayout(frame(Frame8, 3, "SWITCH TO PETROL ON IDLE"));
    Check3 = named<QCheckBox>("Check3", QStringLiteral("Enable"));
    Check7 = named<QCheckBox>("Check7", QStringLiteral("Check7"));
    idle->addWidget(Check3, 0, 0);
    // Option7 and Text14 are shared with the power-turn frame: elements 0 and 2 live here, and 1
    // and 3 live there.
    idle->addWidget(Option7.add(0, new QRadioButton(QStringLiteral("Switch to Petrol RPM"))), 1, 0);
    idle->addWidget(readOnlyBox(Text14.add(0, new QLineEdit)), 1, 1);
    idle->addWidget(Check7, 2, 0);
    idle->addWidget(Option7.add(2, new QRadioButton(QStringLiteral("Return to GAS delay (s)"))), 3, 0);
    idle->addWidget(readOnlyBox(Text14.add(2, new QLineEdit)), 3, 1);
    addStepPair(Command22, idle, 1, 2, MouseOnly);
    layout->addWidget(Frame8[3], 1, 0);

    // The tip corrections.
    const char *tipCaptions[2][4] = {
        {"DeltaTonP (ms)", "Enrichment (%)", "Stay time (s)", "Resolving time (s)"},
        {"DeltaRPM (RPM/s)", "Enrichment (%)", "Stay time (s)", "Resolving time (s)"}};
    struct Tip {
        int frame;
        const char *caption;
        QCheckBox **check;
        const char *checkName;
        ControlArray<QRadioButton> *options;
        ControlArray<QLineEdit> *boxes;
        ControlArray<QPushButton> *pair;
    };
    // The two tip frames differ only in these members. check points at the member itself, so the
    // loop below fills Check5 and Check6.
    const Tip tips[] = {{4, "TIP- IN CORRECTION", &Check5, "Check5", &Option5, &Text8, &Command28},
                        {5, "TIP- OUT CORRECTION", &Check6, "Check6", &Option10, &Text9, &Command32}};
    for (int t = 0; t < 2; ++t) {
        const Tip &tip = tips[t];
        auto *grid = new QGridLayout(frame(Frame8, tip.frame, tip.caption));
        *tip.check = new QCheckBox(QStringLiteral("Enable"));
        (*tip.check)->setObjectName(QString::fromLatin1(tip.checkName));
        grid->addWidget(*tip.check, 0, 0);
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(tip.options->add(i, new QRadioButton(QString::fromLatin1(tipCaptions[t][i]))), i + 1, 0);
            grid->addWidget(readOnlyBox(tip.boxes->add(i, new QLineEdit)), i + 1, 1);
        }
        addStepPair(*tip.pair, grid, 1, 2, MouseOnly);
        layout->addWidget(Frame8[tip.frame], t, 1);
    }

    // The power turn.
    auto *power = new QGridLayout(frame(Frame8, 6, ""));
    power->addWidget(Option7.add(1, new QRadioButton(QStringLiteral("tonp"))), 0, 0);
    power->addWidget(readOnlyBox(Text14.add(1, new QLineEdit)), 0, 1);
    power->addWidget(Option7.add(3, new QRadioButton(QStringLiteral("rpm"))), 1, 0);
    power->addWidget(readOnlyBox(Text14.add(3, new QLineEdit)), 1, 1);
    addStepPair(Command72, power, 0, 2, MouseOnly);
    layout->addWidget(Frame8[6], 2, 0);
    // The empty row 3 takes the spare height, so the groups stay at the top.
    layout->setRowStretch(3, 1);

    // Each elements list maps option elements to rule positions in the group. For example, with
    // Option7(3) checked, the power-turn pair finds it at k = 1 and steps the group's second rule,
    // the rpm word.
    pairs_ = {
        {&Command28, HoldTarget::TipIn, tipInSteps(), &Option5, {0, 1, 2, 3}},
        {&Command32, HoldTarget::TipOut, tipOutSteps(), &Option10, {0, 1, 2, 3}},
        {&Command34, HoldTarget::Injector, injectorSteps(), &Option4, {0, 1}},
        {&Command22, HoldTarget::IdleSwitch, idleSwitchSteps(), &Option7, {0, 2}},
        {&Command72, HoldTarget::PowerTurn, powerTurnSteps(), &Option7, {1, 3}},
    };
    // The filter sees the buttons' mouse events before the buttons do.
    for (const HoldPair &pair : pairs_)
        for (const auto &[i, button] : pair.buttons->items())
            button->installEventFilter(this);
}

void ComfortPage::install() {
    ctx.pages.addOpener(QStringLiteral("DrivingComfort"), [this] {
        ctx.pages.get<Frame1>().hideWizardButtons();
        // Each time the page opens, all five groups are shown afresh. The tip frames are disabled
        // for a semi version code.
        ctx.pages.get<Frame1>().openPage(*this, [this] {
            tipin();
            tipout();
            idlertn();
            isit();
            powerturn();
            const bool semi = isSemiVersion(ctx.blocks.VersionCode);
            Frame8[4]->setEnabled(!semi);
            Frame8[5]->setEnabled(!semi);
        });
    });
    const std::pair<Formatter, void (ComfortPage::*)()> formatters[] = {
        {Formatter::tipin, &ComfortPage::tipin},     {Formatter::tipout, &ComfortPage::tipout},
        {Formatter::idlertn, &ComfortPage::idlertn}, {Formatter::isit, &ComfortPage::isit},
        {Formatter::powerturn, &ComfortPage::powerturn},
    };
    // format is copied into the lambda because the formatters array ends with install, while the
    // registered lambda lives on.
    for (const auto &[formatter, format] : formatters)
        ctx.pages.addFormatter(QString::fromLatin1(formatterName(formatter)), [this, format = format] {
            (this->*format)();
        });
    // clicked comes only from the user, not from setChecked.
    for (QCheckBox *box : {Check1, Check3, Check5, Check6, Check7})
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { checkClicked(box, checked); });
    ctx.timers[Timer15PlusMinusRepeat].setTick([this] { repeatTick(); });
}

void ComfortPage::panelLeft() {
    // Resetting the flag lets the injector warning show again on the next visit. Stopping hold_
    // and the timer ends any repeat that is still running.
    InjectorWarningShown = 0;
    hold_.panelLeft();
    ctx.timers[Timer15PlusMinusRepeat].setEnabled(false);
}

// Only the user's clicks come here: the formatters write with the boxes' signals
// blocked, so showing a group never marks the settings changed.
void ComfortPage::checkClicked(QCheckBox *box, bool checked) {
    EcuBlocks &blocks = ctx.blocks;
    const int value = checked ? 1 : 0;
    if (box == Check7) {
        // The return to gas cannot be on while the idle switch is off.
        if (!Check3->isChecked()) {
            // The click is undone without marking the settings changed or touching the flag.
            tick(Check7, false);
            return;
        }
        blocks.SettingsChanged = 1;
        blocks.OptionFlags[ReturnToGasEnableFlag] = value;
        konvert(blocks);
        return;
    }
    if (box == Check1) {
        // The warning does not cancel the click: the flag is still set.
        warnInjectors();
        blocks.SettingsChanged = 1;
        blocks.OptionFlags[SemiGroupFlag] = value;
        konvert(blocks);
        return;
    }
    blocks.SettingsChanged = 1;
    if (box == Check3) {
        blocks.OptionFlags[IdleSwitchEnableFlag] = value;
        // Turning the switch on shows the stored values again, including the return-to-gas state.
        if (checked) {
            idlertn();
        } else {
            // The return-to-gas flag stays as it is, to show again with the switch.
            setText(Text14[0], QStringLiteral(" "));
            tick(Check7, false);
            setText(Text14[2], QStringLiteral(" "));
        }
    } else {
        const bool tipIn = box == Check5;
        blocks.OptionFlags[tipIn ? TipInEnableFlag : TipOutEnableFlag] = value;
        if (checked) {
            tipIn ? tipin() : tipout();
        } else {
            // The tip group's four boxes are blanked while the function is off, matching what
            // tipView shows.
            for (const auto &[i, text] : (tipIn ? Text8 : Text9).items())
                setText(text, QStringLiteral(" "));
        }
    }
    konvert(blocks);
}

// The warning before the injector parameters are touched, once until the panel is
// left. True when it showed now.
bool ComfortPage::warnInjectors() {
    // The warning shows once per visit to the page.
    if (InjectorWarningShown != 0)
        return false;
    platform::messageBox(ctx.texts.LangText[80]);
    InjectorWarningShown = 1;
    return true;
}

const ComfortPage::HoldPair &ComfortPage::pairOf(HoldTarget target) const {
    for (const HoldPair &pair : pairs_)
        if (pair.target == target)
            return pair;
    // Reached only for a target that has no entry in pairs_.
    platform::programmingError(QStringLiteral("no pair repeats %1").arg(int(target)));
}

bool ComfortPage::eventFilter(QObject *watched, QEvent *event) {
    // Only mouse press, release and double-click events matter. A double click is handled like a
    // press.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    for (const HoldPair &pair : pairs_)
        for (const auto &[i, button] : pair.buttons->items()) {
            if (button != watched)
                continue;
            // A disabled frame takes no input.
            if (!button->isEnabled())
                return false;
            // A release ends the repeat and the held button. held_ being null also tells pressed
            // that the release has already come.
            if (event->type() == QEvent::MouseButtonRelease) {
                hold_.release();
                ctx.timers[Timer15PlusMinusRepeat].setEnabled(false);
                held_ = nullptr;
            } else {
                held_ = button;
                // After the press has reached the button.
                platform::later(this, [this, &pair, i = i] { pressed(pair, i); });
            }
            // The filter never consumes an event: the button still handles it as usual.
            return false;
        }
    return false;
}

void ComfortPage::pressed(const HoldPair &pair, int index) {
    // The injector parameters first warn, once: that press steps nothing.
    if (pair.target == HoldTarget::Injector && warnInjectors()) {
        // The press that showed the warning counts as consumed and starts no repeat.
        held_ = nullptr;
        return;
    }
    // The press itself steps once; holding it on repeats the step.
    step(hold_.press(pair.target, index));
    // Unless the release came before the step or while it ran.
    if (!held_)
        hold_.release();
    if (!hold_.running())
        return;
    platform::Timer &timer = ctx.timers[Timer15PlusMinusRepeat];
    // The repeat interval comes from hold_. repeatTick asks for it again on every tick.
    timer.setInterval(hold_.interval());
    timer.restart();
}

// The button the mouse pressed is still down only while a mouse button is, and while
// the button can still take it: hidden, disabled or behind another window, it never
// hears the release.
bool ComfortPage::stillHeld() const {
    // Mouse buttons held anywhere count, not only on held_.
    return held_ && QApplication::mouseButtons() != Qt::NoButton && held_->isVisible() &&
           held_->isEnabled() && held_->window()->isActiveWindow();
}

void ComfortPage::repeatTick() {
    platform::Timer &timer = ctx.timers[Timer15PlusMinusRepeat];
    const std::optional<HoldStep> next = hold_.tick(stillHeld());
    // hold_ returns no step once the button is no longer held or the repeat has ended; the timer
    // then stops.
    if (!next) {
        timer.setEnabled(false);
        return;
    }
    timer.setInterval(hold_.interval());
    // The step shows its group, which lets events run: after the tick.
    platform::later(this, [this, next] {
        // A release that arrives between the tick and this call stops hold_, and the step is then
        // skipped.
        if (hold_.running())
            step(*next);
    });
}

void ComfortPage::step(HoldStep step) {
    const HoldPair &pair = pairOf(step.target);
    std::optional<int> option;
    // k is the position of the checked element within pair.elements. If none is checked, option
    // stays empty; if more than one is, the last one wins.
    for (size_t k = 0; k < pair.elements.size(); ++k)
        if (pair.options->items().at(pair.elements[k])->isChecked())
            option = int(k);
    stepPair(ctx, pair.group, option, StepButton(step.index));
}

void ComfortPage::tipin() {
    const TipView view = tipInView(ctx.blocks);
    tick(Check5, view.on);
    for (int i = 0; i < 4; ++i)
        setText(Text8[i], view.texts[size_t(i)]);
    // Events may run here. This is why pressed checks held_ after a step and repeatTick defers its
    // step.
    platform::doEvents();
}

void ComfortPage::tipout() {
    const TipView view = tipOutView(ctx.blocks);
    tick(Check6, view.on);
    for (int i = 0; i < 4; ++i)
        setText(Text9[i], view.texts[size_t(i)]);
    platform::doEvents();
}

void ComfortPage::idlertn() {
    const IdleSwitchView view = idleSwitchView(ctx.blocks);
    tick(Check3, view.on);
    setText(Text14[0], view.rpm);
    tick(Check7, view.returnToGas);
    setText(Text14[2], view.delay);
    platform::doEvents();
}

void ComfortPage::isit() {
    const InjectorView view = injectorView(ctx.blocks);
    // The box is ticked only when the flag is exactly 1.
    tick(Check1, view.semiGroup == 1);
    setText(Text23[0], view.peakTime);
    setText(Text23[1], view.voltage);
    platform::doEvents();
}

void ComfortPage::powerturn() {
    const PowerTurnView view = powerTurnView(ctx.blocks);
    // This group has no check box; its two values are always shown.
    setText(Text14[1], view.time);
    setText(Text14[3], view.rpm);
    platform::doEvents();
}
