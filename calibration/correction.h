#pragma once
#include <cstdint>
#include <optional>

struct CalibrationState;
struct EcuBlocks;

// One step of the on-line correction of the gas calibration.
//   CorrectionMode 1 (the unloaded gas step) moves the gas offset by the error: the first
//   two steps after the automatic page opened by the whole error, later ones by
//   ProportionalGain × error; added on subtractive firmware and kept in −5..5 ms,
//   subtracted on additive firmware and kept in 0..5 ms.
//   CorrectionMode 2 (the loaded gas step) scales the multiplier by
//   1 − 0.4 × ProportionalGain × error, kept in 0.1..3.95 (1.0..3.95 additive), and
//   recomputes the offset that keeps the gas time at the reference point, kept in
//   −6..6 ms (0..6 ms additive).
// A step that clamps sets CorrectionAtLimit. The new values are worked out first and
// taken only when every one is a number that fits its word: without an expected petrol
// time there is no step ("---"), and nothing changes or goes to the ECU.
struct CorrectionStep {
    bool made = false;
    // What the step has moved since the running step began, as the page shows it:
    // Round(50 × (LastValidOffset − GasOffset) / RefPetrolTime) for the offset,
    // Round(50 × (GasMultiplier − LastValidMultiplier) / LastValidMultiplier) for the
    // multiplier; nothing ("---") when no step was made, or when the reference petrol
    // time or the starting multiplier it is measured against is 0.
    std::optional<std::int64_t> change;
};

// Counts the frame while CorrectionMode is 1 or 2; every CorrectionInterval-th frame
// makes a step. A made step has put the write bytes: mode 1 those of the offset (the
// offset sender follows), mode 2 both (the multiplier sender follows, and
// OffsetSendPending makes the next frame start the offset sender).
std::optional<CorrectionStep> correctionFrame(CalibrationState &cal, EcuBlocks &blocks);
