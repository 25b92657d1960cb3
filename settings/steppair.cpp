/*
 * Wires a page's "+"/"-" button pairs to the stepping rules. addStepPair builds and colours the
 * two buttons. connectStepPair connects each click to stepPair, which runs clickPair on the
 * blocks, marks the settings changed when the step ran, and calls the formatter it names.
 */
#include "settings/steppair.h"
#include "settings/ecublocks.h"
#include "ui/context.h"
#include "ui/pages.h"
#include <QGridLayout>

void addStepPair(ControlArray<QPushButton> &pair, QGridLayout *grid, int row, int column,
                 std::optional<Qt::FocusPolicy> focus) {
    const char *captions[] = {"+", "-"};
    for (int i = 0; i < 2; ++i) {
        // Element 0 is "+" and element 1 is "-", the order connectStepPair relies on.
        auto *button = pair.add(i, new QPushButton(QString::fromLatin1(captions[i])));
        setButtonColour(button, i == 0 ? colours::LightGreen : colours::LightRed);
        if (focus)
            button->setFocusPolicy(*focus);
        grid->addWidget(button, row + i, column);
    }
}

std::optional<int> selectedOption(const ControlArray<QRadioButton> &options) {
    for (const auto &[index, option] : options.items())
        if (option->isChecked())
            return index;
    return std::nullopt;
}

void runFormatter(Context &ctx, Formatter formatter) {
    ctx.pages.format(QString::fromLatin1(formatterName(formatter)));
}

void stepPair(Context &ctx, const StepGroup &group, std::optional<int> option, StepButton button) {
    const StepOutcome outcome = clickPair(group, option, button, ctx.blocks);
    if (outcome.ran)
        ctx.blocks.SettingsChanged = 1;
    if (outcome.formatter)
        runFormatter(ctx, *outcome.formatter);
}

void connectStepPair(Context &ctx, const ControlArray<QPushButton> &pair, const StepGroup &group,
                     const ControlArray<QRadioButton> *options, int firstOption) {
    for (const auto &[index, button] : pair.items()) {
        const StepButton which = index == 0 ? StepButton::Plus : StepButton::Minus;
        // The handler holds references to ctx and group, so both must outlive the buttons; the
        // selected option is read again on each click.
        QObject::connect(button, &QPushButton::clicked, button, [&ctx, &group, options, which, firstOption] {
            // Without an option group the rule is always 0. With one, element 7 and firstOption 5
            // step rule 2, and no selection passes nullopt on.
            std::optional<int> option = options ? selectedOption(*options) : std::optional<int>(0);
            if (option)
                *option -= firstOption;
            stepPair(ctx, group, option, which);
        });
    }
}
