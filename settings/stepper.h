#pragma once
#include <functional>
#include <optional>
#include <vector>

struct EcuBlocks;

// The widget-free half of the parameter pages' "+"/"-" pairs. A pair steps the option
// its page's option group selects; each option has one rule. A step reads the value
// the page counts, adds or subtracts the rule's step, reshapes it where the rule says
// so, applies the rule's bounds, stores it and what derives from it, and names the
// formatter that shows it again. Stored values outside a rule's range are left alone
// until a step lands on them.

// The page procedures that show stepped values again; the pages map each to their own.
enum class Formatter {
    sevye,   // fuel level thresholds and setting
    gazolu,  // minimum gas time
    watertemp, gecrpm, overdelay, mingas, sivicik,  // the switchover page's boxes
    tipin, tipout, idlertn, isit, powerturn,        // the driving comfort page's groups
};
// The name a page offers the formatter under (Pages::addFormatter).
const char *formatterName(Formatter formatter);

// A value as the page counts it, and how it goes back into the blocks. `store` makes
// it what the block holds and refuses (returns false, block untouched) a value the
// block cannot hold (the stores at the end of this file).
struct StepValue {
    std::function<double(const EcuBlocks &)> read;
    std::function<bool(EcuBlocks &, double)> store;
};

// ConfigBlock position n as a byte.
StepValue byteAt(int position);
// Positions low and low + 1 as one 16-bit value (256 x high + low).
StepValue pairAt(int low);
// DataBlock word n.
StepValue wordAt(int word);
// `raw` counted in units of perUnit stored units, rounded to `decimals`: read gives
// Round(raw / perUnit, decimals); store rounds to `decimals` and then stores
// value x perUnit made whole (minimum gas time: wordAt(16), 2000, 1 decimal).
StepValue scaled(StepValue raw, double perUnit, int decimals);

// The limits of a step. A clamp bound is reached AT its value and replaces the result
// by `to` (so "10 or less becomes 20" is {10, 20}); an undo bound (no `to`) is reached
// only BEYOND its value and keeps the value the step started from.
struct Bound {
    double at;
    std::optional<double> to;
};

enum class StepButton { Plus = 0, Minus = 1 };  // element 0 of a pair is "+"

struct StepRule {
    StepValue value;
    double step = 1;  // "+" adds it, "-" subtracts it (negative: "+" lowers the value)
    // Runs between the step and the bounds: a second step, a toggle, an undo that
    // depends on other values. Gets the blocks, the value before and after the step.
    std::function<double(const EcuBlocks &, double before, double stepped)> reshape;
    std::optional<Bound> floor, ceiling;
    // Writes that follow from the stored value (a derived position, packing flags).
    std::function<void(EcuBlocks &)> derive;
    std::optional<Formatter> formatter;
    // A step with a procedure of its own, given the pair's element (0 "+", 1 "-"):
    // value, step, reshape and bounds are not used.
    std::function<void(EcuBlocks &, int index)> run;
};

// One pair with its option group: the rules in option index order.
struct StepGroup {
    std::vector<StepRule> options;
    // The formatter a click runs also when no option is selected (some pages re-show
    // their group on every click).
    std::optional<Formatter> everyClick;
};

struct StepOutcome {
    bool ran = false;      // an option was selected: the page marks its settings changed
    bool changed = false;  // the blocks differ from before the click
    std::optional<Formatter> formatter;
};

// One step of `rule`: changed tells whether the blocks differ afterwards.
bool applyStep(const StepRule &rule, StepButton button, EcuBlocks &blocks);
// A click on the group's pair with `option` selected (nullopt: none selected).
StepOutcome clickPair(const StepGroup &group, std::optional<int> option, StepButton button,
                      EcuBlocks &blocks);

// The stores every page's editing goes through (steps, scroll bars, lists, presets):
// the value is made whole (a half to the even neighbour) and must then be a byte
// 0..255 for a position, 0..65535 for a pair (split low byte first) or a word. Anything
// else is refused and leaves the blocks as they were.
bool storeByte(EcuBlocks &blocks, int position, double value);
bool storePair(EcuBlocks &blocks, int low, double value);
bool storeWord(EcuBlocks &blocks, int word, double value);
// 256 x position (low + 1) + position low, as stored (no rounding).
double pairValue(const EcuBlocks &blocks, int low);
