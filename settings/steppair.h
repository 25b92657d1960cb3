#pragma once
#include "settings/stepper.h"
#include "ui/controls.h"
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <optional>

class QGridLayout;
struct Context;

// Builds a page's "+"/"-" pair into grid, "+" at (row, column) and "-" beneath it:
// "+" light green, "-" light red, greyed while disabled with the caption still readable
// on its colour. focus, when given, is the buttons' focus policy.
void addStepPair(ControlArray<QPushButton> &pair, QGridLayout *grid, int row, int column,
                 std::optional<Qt::FocusPolicy> focus = std::nullopt);

// The widget half of a parameter page's "+"/"-" pair: element 0 steps up, element 1
// down, the rule is the one of the option its group selects (settings/stepper.h). A
// click that finds an option selected marks the settings changed (also at a limit);
// the formatter the rule names, or the group's own, then shows the values again.
//
// To add a pair: its StepGroup in the page's settings file (a static the clicks keep
// referring to), then one call in the page's install(), with the option group (nullptr
// when the pair has one rule and no options: it always steps rule 0).
// `firstOption` is the element of the group's first rule when the group's elements do
// not start at 0 (Option1(5..9)).
void connectStepPair(Context &ctx, const ControlArray<QPushButton> &pair, const StepGroup &group,
                     const ControlArray<QRadioButton> *options, int firstOption = 0);

// The selected option of a group, none when no option is selected.
std::optional<int> selectedOption(const ControlArray<QRadioButton> &options);

// One click of a pair with `option` (the rule's index) selected: the step, the
// settings marked changed when an option was selected, the formatter. Pairs that step
// on something other than a click (press and hold) step through here.
void stepPair(Context &ctx, const StepGroup &group, std::optional<int> option, StepButton button);

// Runs the formatter of a page by its name.
void runFormatter(Context &ctx, Formatter formatter);
