#pragma once
#include <optional>

struct EcuBlocks;

// The gas injectors as the ECU is told about them: a built-in preset per injector type
// (peak time, voltage calibration and voltage, time constant, pressure value, the
// characteristic's slope and knee, the minimum gas time) and the flow constant that
// follows from the nozzle diameter and the injector-type flags.

inline constexpr int NozzleIndexPosition = 52;
inline constexpr int FlowConstantLow = 41;  // and 42
inline constexpr int MinGasTimeWord = 16;

// Loads the preset of injector-type list item `injectorItem` (0 or 1; nothing for no
// selection, and then the flow constant is not recomputed either). Injection in groups
// or three cylinders (semiGroupMode 1) and semi firmware take the alternative preset.
// Then the flow constant. Returns whether the blocks changed.
bool enjeksec(EcuBlocks &blocks, std::optional<int> injectorItem, int semiGroupMode);

// The flow constant Round(32768 / k), at most 65400, into positions 41 and 42; k from
// the nozzle area and the first injector-type flag set. Without such a flag it keeps
// its value. Returns whether the blocks changed.
bool flowbul(EcuBlocks &blocks);
