/*
 * Turns the stored blocks into what the vehicle and injectors page shows, and writes each of its
 * choices back into them. The view functions only read EcuBlocks. Each select or set function
 * writes positions or flags, then calls enjeksec, konvert or flowbul to bring the dependent values
 * in line. The injection code at InjectionCodeA/B decides the semi group. selectInjectionType and
 * detectionOk return that group for the page to keep and later pass into selectInjectorType.
 */
#include "settings/vehiclesettings.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "settings/firingorder.h"
#include "settings/injectorpresets.h"
#include <algorithm>
#include <array>
#include <cmath>

using platform::numberText;
using platform::roundHalfEven;

namespace {

constexpr int NozzleCount = 50;
constexpr int P1SensorFlag = 11;  // OptionFlags 11

// Positions 53..56 of each gas-pressure sensor: [item][version 2 and above].
constexpr std::array<int, 4> SensorPresets[2][2] = {
    {{0, 64, 169, 0}, {143, 65, 169, 0}},
    {{176, 129, 58, 0}, {80, 108, 58, 0}},
};

// A stored value in ms to 2 decimals.
QString msText(double raw) {
    // A whole stored value goes through exact ratio rounding, so 1234 gives 0.617 and shows as
    // 0.62. The 1e15 bound keeps the int64 conversion in range; any other value falls back to
    // half-even rounding of the double.
    if (raw == std::floor(raw) && std::fabs(raw) < 1e15)
        return numberText(platform::roundRatio(std::int64_t(raw), 2000, 2));
    return numberText(roundHalfEven(raw / 2000, 2));
}

int barValue(double value, int minimum, int maximum) {
    // Rounds to a whole number before clamping, so a stored 100 puts the bar at its minimum of 200
    // while the box beside it shows 0.05.
    return int(std::clamp(platform::toWhole(value), std::int64_t(minimum), std::int64_t(maximum)));
}

}  // namespace

VehicleView tipiView(const EcuBlocks &b) {
    VehicleView view;
    view.injectionItem = firingOrderItem(b);
    // Shows item 1 only when the flag is exactly 1; any other stored value shows item 0.
    view.sensorItem = b.OptionFlags[P1SensorFlag] == 1 ? 1 : 0;
    const auto &f = b.OptionFlags;
    const auto &f2 = b.OptionFlags2;
    // Any one of these flags shows injector item 1; with none of them set the item stays empty.
    if (f[3] == 1 || f[4] == 1 || f[5] == 1 || f[10] == 1 || f2[6] == 1 || f2[7] == 1)
        view.injectorItem = 1;
    // Tested after the item-1 flags, so OptionFlags2[4] or [5] wins when both kinds are set.
    if (f2[5] == 1 || f2[4] == 1)
        view.injectorItem = 0;
    const auto nozzle = platform::toWhole(b.ConfigBlock[NozzleIndexPosition]);
    // An index outside 0..49, a negative one included, leaves nozzleItem empty.
    if (nozzle >= 0 && nozzle < NozzleCount)
        view.nozzleItem = int(nozzle);
    const float b58 = b.ConfigBlock[InjectionCodeB];
    // Code 4 or 8 at position B shows 3 cylinders; every other code shows 4.
    view.cylinders = b58 == 4 || b58 == 8 ? QStringLiteral("3") : QStringLiteral("4");
    view.semiGroup = semiGroupOf(b);
    return view;
}

ScrollView injdelayView(const EcuBlocks &b) {
    const double v = pairValue(b, InjectionDelayLow);
    // Only the bar is clamped to 200..20000, so a stored 30000 shows bar 20000 and text 15.
    return {barValue(v, 200, 20000), msText(v)};
}

ScrollView dabilpalsView(const EcuBlocks &b) {
    // Capped at 10000 before both the bar and the text, so the box never shows more than 5.
    const double v = std::min(pairValue(b, DoubleNozzleTimeLow), 10000.0);
    return {barValue(v, 200, 10000), msText(v)};
}

double minGasTimeMs(const EcuBlocks &b) { return minGasTimeStep().value.read(b); }

const StepRule &minGasTimeStep() {
    static const StepRule rule = [] {
        StepRule r;
        r.value = scaled(wordAt(MinGasTimeWord), 2000, 1);
        r.step = 0.1;
        r.floor = Bound{0.5, 0.5};
        r.ceiling = Bound{4.0, 4.0};
        r.formatter = Formatter::gazolu;
        return r;
    }();
    return rule;
}

int selectInjectionType(EcuBlocks &b, int item, std::optional<int> injectorItem) {
    // An item outside the firing-order table writes nothing and returns the group of the code
    // already stored.
    if (item < 0 || item >= FiringOrderCount)
        return semiGroupOf(b);
    const FiringOrderRow &row = firingOrderRow(item);
    b.ConfigBlock[InjectionCodeA] = float(row.code57);
    b.ConfigBlock[InjectionCodeB] = float(row.code58);
    // The semi group comes from the new code and must be decided before enjeksec, which is given
    // it.
    const int semi = applySemiGroupRule(b);
    enjeksec(b, injectorItem, semi);
    return semi;
}

void selectInjectorType(EcuBlocks &b, int item, int semiGroupMode) {
    // Items 0 and 1 set exactly one of OptionFlags2[5] and [6]; any other item clears both.
    b.OptionFlags2[5] = item == 0 ? 1 : 0;
    b.OptionFlags2[6] = item == 1 ? 1 : 0;
    // Clears the other flags that tipiView reads for the injector item, so the view shows this
    // item alone.
    for (int i : {3, 4, 5, 10})
        b.OptionFlags[i] = 0;
    b.OptionFlags2[7] = 0;
    b.OptionFlags2[4] = 0;
    enjeksec(b, item, semiGroupMode);
    konvert(b);
}

void selectNozzle(EcuBlocks &b, int item) {
    storeByte(b, NozzleIndexPosition, item);
    flowbul(b);
}

void selectPressureSensor(EcuBlocks &b, int item) {
    if (item == 0 || item == 1) {
        // Version codes 2 and above take the second preset row. An item other than 0 or 1 writes
        // no preset but still repacks.
        const auto &preset = SensorPresets[item][b.VersionCode >= 2 ? 1 : 0];
        for (int i = 0; i < 4; ++i)
            b.ConfigBlock[53 + i] = float(preset[size_t(i)]);
        b.OptionFlags[P1SensorFlag] = item;
    }
    konvert(b);
}

// Index 0 stores the tick directly; any other index stores its inverse in OptionFlags[9], so
// ticking clears that flag.
void setCheck8(EcuBlocks &b, int index, bool ticked) {
    if (index == 0)
        b.OptionFlags2[0] = ticked ? 1 : 0;  // DoubleNozzleEnable
    else
        b.OptionFlags[9] = ticked ? 0 : 1;   // DpTonPOff
    konvert(b);
}

InjectionCodeSnapshot injectionCodeSnapshot(const EcuBlocks &b) {
    return {b.ConfigBlock[InjectionCodeA], b.ConfigBlock[InjectionCodeB]};
}

DetectionOkOutcome detectionOk(EcuBlocks &b, const InjectionCodeSnapshot &atOpening,
                               std::optional<int> injectorItem) {
    // Copies of both blocks are taken before any change, so that changed also reports edits made
    // by the rule alone.
    const auto configBefore = b.ConfigBlock;
    const auto dataBefore = b.DataBlock;
    DetectionOkOutcome outcome;
    outcome.semiGroup = applySemiGroupRule(b);
    // The preset is applied only when the code differs from the one saved when the detection page
    // opened.
    if (injectionCodeSnapshot(b) != atOpening)
        enjeksec(b, injectorItem, outcome.semiGroup);
    outcome.changed = b.ConfigBlock != configBefore || b.DataBlock != dataBefore;
    return outcome;
}
