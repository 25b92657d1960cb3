/*
 * Turns a "+"/"-" click into edits of the ECU's configuration and data blocks. A StepValue pairs a
 * reader with a store that refuses what the block cannot hold. byteAt, pairAt and wordAt build one
 * over a ConfigBlock position, a low/high position pair or a DataBlock word, and scaled wraps one
 * in a unit conversion. applyStep either runs a rule's own procedure, or reads, steps, reshapes,
 * bounds, stores and derives. It reports a change by comparing the blocks with copies taken first.
 * clickPair picks the rule for the selected option and settles which formatter runs.
 */
#include "settings/stepper.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <cmath>

using platform::roundHalfEven;
using platform::toWhole;

namespace {

// A whole value within 0..limit, or nothing: NaN and infinities are no value at all.
std::optional<int> wholeWithin(double value, int limit) {
    // NaN and infinities are turned away before toWhole, so toWhole only ever gets a finite
    // number.
    if (!std::isfinite(value))
        return std::nullopt;
    const auto whole = toWhole(value);
    // The range test uses the whole value that will be stored, not the double. Both ends are
    // inclusive: 0..255 for a byte, 0..65535 for a pair or a word.
    if (whole < 0 || whole > limit)
        return std::nullopt;
    return int(whole);
}

// The floor is tested first, and a value caught there returns without the ceiling being looked at.
// With a clamp floor {10, 20}, the value 10 becomes 20. With an undo floor {0}, the value -1 gives
// back `before`, while 0 stays 0.
double bounded(const StepRule &rule, double before, double value) {
    if (rule.floor) {
        const Bound &b = *rule.floor;
        if (b.to ? value <= b.at : value < b.at)
            return b.to ? *b.to : before;
    }
    // This mirrors the floor. A clamp ceiling {240, 230} turns 240 into 230, and an undo ceiling
    // {11} keeps 11 and undoes 12.
    if (rule.ceiling) {
        const Bound &b = *rule.ceiling;
        if (b.to ? value >= b.at : value > b.at)
            return b.to ? *b.to : before;
    }
    return value;
}

}  // namespace

// The returned names are the keys the pages register their formatters under, so renaming one
// breaks the lookup.
const char *formatterName(Formatter formatter) {
    switch (formatter) {
    case Formatter::sevye: return "sevye";
    case Formatter::gazolu: return "gazolu";
    case Formatter::watertemp: return "watertemp";
    case Formatter::gecrpm: return "gecrpm";
    case Formatter::overdelay: return "overdelay";
    case Formatter::mingas: return "mingas";
    case Formatter::sivicik: return "sivicik";
    case Formatter::tipin: return "tipin";
    case Formatter::tipout: return "tipout";
    case Formatter::idlertn: return "idlertn";
    case Formatter::isit: return "isit";
    case Formatter::powerturn: return "powerturn";
    }
    return "";
}

bool storeByte(EcuBlocks &blocks, int position, double value) {
    const auto byte = wholeWithin(value, 255);
    if (!byte)
        return false;
    // A refused value returns earlier, so a false result always leaves the position untouched.
    blocks.ConfigBlock[position] = float(*byte);
    return true;
}

bool storePair(EcuBlocks &blocks, int low, double value) {
    const auto whole = wholeWithin(value, 65535);
    if (!whole)
        return false;
    // The value is split low byte first. For example, 1388 stores 108 at `low` and 5 at `low + 1`,
    // and pairValue reads 5 x 256 + 108 = 1388.
    blocks.ConfigBlock[low] = float(*whole % 256);
    blocks.ConfigBlock[low + 1] = float(*whole / 256);
    return true;
}

bool storeWord(EcuBlocks &blocks, int word, double value) {
    const auto whole = wholeWithin(value, 65535);
    if (!whole)
        return false;
    // A word takes the whole 0..65535 value in one DataBlock entry, with no splitting.
    blocks.DataBlock[word] = float(*whole);
    return true;
}

double pairValue(const EcuBlocks &blocks, int low) {
    // No rounding is done here, so a non-whole float already in either position carries straight
    // into the result.
    return 256.0 * blocks.ConfigBlock[low + 1] + blocks.ConfigBlock[low];
}

StepValue byteAt(int position) {
    // The position is captured by value, so each StepValue stays tied to its own position after
    // the builder returns.
    return {[position](const EcuBlocks &b) { return double(b.ConfigBlock[position]); },
            [position](EcuBlocks &b, double v) { return storeByte(b, position, v); }};
}

StepValue pairAt(int low) {
    return {[low](const EcuBlocks &b) { return pairValue(b, low); },
            [low](EcuBlocks &b, double v) { return storePair(b, low, v); }};
}

StepValue wordAt(int word) {
    return {[word](const EcuBlocks &b) { return double(b.DataBlock[word]); },
            [word](EcuBlocks &b, double v) { return storeWord(b, word, v); }};
}

StepValue scaled(StepValue raw, double perUnit, int decimals) {
    auto read = [raw, perUnit, decimals](const EcuBlocks &b) {
        const double stored = raw.read(b);
        // Whole stored values divide exactly, so 4100 / 2000 is the half 2.05.
        if (stored == std::floor(stored) && perUnit == std::floor(perUnit) && std::fabs(stored) < 1e15)
            return platform::roundRatio(std::int64_t(stored), std::int64_t(perUnit), decimals);
        return roundHalfEven(stored / perUnit, decimals);
    };
    auto store = [raw, perUnit, decimals](EcuBlocks &b, double v) {
        // The value is rounded to `decimals` before scaling, so 2.1 with perUnit 2000 hands about
        // 4200 to the raw store, and that store then makes it whole.
        return raw.store(b, roundHalfEven(v, decimals) * perUnit);
    };
    return {read, store};
}

bool applyStep(const StepRule &rule, StepButton button, EcuBlocks &blocks) {
    // Copies of both whole blocks let `changed` catch any write, including ones made by run,
    // reshape-driven stores or derive.
    const auto configBefore = blocks.ConfigBlock;
    const auto dataBefore = blocks.DataBlock;
    if (rule.run) {
        // A run procedure bypasses value, step, reshape and bounds entirely. It gets the button as
        // 0 for "+" and 1 for "-".
        rule.run(blocks, int(button));
        return blocks.ConfigBlock != configBefore || blocks.DataBlock != dataBefore;
    }
    const double before = rule.value.read(blocks);
    double value = button == StepButton::Plus ? before + rule.step : before - rule.step;
    if (rule.reshape)
        value = rule.reshape(blocks, before, value);
    value = bounded(rule, before, value);
    // A value the block cannot hold is refused whole: nothing derives from it either.
    if (rule.value.store(blocks, value) && rule.derive)
        rule.derive(blocks);
    // A refused store skips derive. Unless something else wrote, the comparison then reports no
    // change.
    return blocks.ConfigBlock != configBefore || blocks.DataBlock != dataBefore;
}

StepOutcome clickPair(const StepGroup &group, std::optional<int> option, StepButton button,
                      EcuBlocks &blocks) {
    StepOutcome outcome;
    // everyClick is set first, so a click with no valid option still carries the group's formatter
    // while `ran` stays false.
    outcome.formatter = group.everyClick;
    // A negative or out-of-range index counts the same as no selection.
    if (!option || *option < 0 || *option >= int(group.options.size()))
        return outcome;
    const StepRule &rule = group.options[size_t(*option)];
    outcome.ran = true;
    outcome.changed = applyStep(rule, button, blocks);
    // A rule's own formatter replaces everyClick. When the rule has none, the group's formatter,
    // if any, stays.
    if (rule.formatter)
        outcome.formatter = rule.formatter;
    return outcome;
}
