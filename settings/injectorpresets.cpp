#include "settings/injectorpresets.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "settings/stepper.h"
#include <algorithm>
#include <array>

namespace {

struct InjectorPreset {
    // Positions 31..36 (peak time, voltage calibration, voltage) and 43..46 (time
    // constant, pressure value), each pair low byte first.
    std::array<int, 6> peakToVoltage;
    std::array<int, 4> timeConstantAndPressure;
    int slope, minGasTime, kneeTime;  // data words 15, 16, 17
};

constexpr InjectorPreset Presets[2] = {
    {{176, 54, 176, 69, 0, 222}, {208, 7, 18, 18}, 9896, 3820, 4600},
    {{64, 56, 117, 83, 86, 248}, {208, 7, 18, 18}, 12616, 4000, 5260},
};
// Grouped or three-cylinder injection, and semi firmware.
constexpr InjectorPreset Alternative = {
    {224, 46, 176, 69, 176, 179}, {208, 7, 18, 18}, 12616, 1400, 5260};

void load(EcuBlocks &blocks, const InjectorPreset &preset) {
    for (int i = 0; i < 6; ++i)
        blocks.ConfigBlock[31 + i] = float(preset.peakToVoltage[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        blocks.ConfigBlock[43 + i] = float(preset.timeConstantAndPressure[size_t(i)]);
    blocks.DataBlock[15] = float(preset.slope);
    blocks.DataBlock[MinGasTimeWord] = float(preset.minGasTime);
    blocks.DataBlock[17] = float(preset.kneeTime);
}

// k for the first injector-type flag set, in the order the flags are tested.
std::optional<double> flowFactor(const EcuBlocks &b, float area) {
    const double a = area;
    if (b.OptionFlags[3]) return 0.211 * a;
    if (b.OptionFlags[4]) return (a + 0.1595) * 0.1966;
    if (b.OptionFlags[5]) return (a + 1.646) * 0.1284;
    if (b.OptionFlags[10]) return 0.211 * a;
    if (b.OptionFlags2[6]) return (a + 0.621) * 0.1658;  // list item 1
    if (b.OptionFlags2[7]) return (a + 0.56) * 0.176;
    if (b.OptionFlags2[5]) return (a + 0.621) * 0.1658;  // list item 0
    return std::nullopt;
}

}  // namespace

bool enjeksec(EcuBlocks &blocks, std::optional<int> injectorItem, int semiGroupMode) {
    if (!injectorItem || (*injectorItem != 0 && *injectorItem != 1))
        return false;
    const auto configBefore = blocks.ConfigBlock;
    const auto dataBefore = blocks.DataBlock;
    load(blocks, Presets[*injectorItem]);
    if (semiGroupMode == 1 || isSemiVersion(blocks.VersionCode))
        load(blocks, Alternative);
    flowbul(blocks);
    return blocks.ConfigBlock != configBefore || blocks.DataBlock != dataBefore;
}

bool flowbul(EcuBlocks &blocks) {
    // The diameter, radius and area are single-precision numbers.
    const float d = float(double(blocks.ConfigBlock[NozzleIndexPosition]) * 0.05 + 1.5);
    const float r = d / 2;
    const float area = float(double(r) * r * 3.1416);
    const auto k = flowFactor(blocks, area);
    if (!k)
        return false;
    const float quotient = float(32768.0 / *k);
    // A zero area (a stray index from a file) gives no quotient: the limit stands.
    const double x = std::min(double(platform::toWhole(quotient)), 65400.0);
    const double before = pairValue(blocks, FlowConstantLow);
    storePair(blocks, FlowConstantLow, x);
    return pairValue(blocks, FlowConstantLow) != before;
}
