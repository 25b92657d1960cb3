#pragma once
#include "calibration/gasmodel.h"
#include "calibration/pendinggaswrites.h"
#include <QString>
#include <optional>

struct EcuBlocks;

// The two sliders of the manual calibration page hold their value times 100.
struct SliderRange {
    int minimum;
    int maximum;
};
struct ManualSliderRanges {
    SliderRange multiplier;  // HScroll1
    SliderRange offset;      // HScroll2
};
// Semi firmware narrows both: its offset is never negative and its multiplier never
// below 1.
ManualSliderRanges manualSliderRanges(GasModel model);

struct ManualSliders {
    int multiplier;  // HScroll1
    int offset;      // HScroll2
};

// The sliders' places for the pair in force.
ManualSliders slidersOf(const EcuBlocks &blocks);

// A multiplier move as the page must show it.
struct MultiplierMove {
    bool refused;  // the offset it needs lies outside 0..6 ms: the last accepted pair is back
    ManualSliders sliders;
};

// The manual calibration page's own state and computations. The pair it edits
// (GasMultiplier, GasOffset) and the reference pair (RefMultiplier, RefOffset,
// RefPetrolTime) live in the blocks; every change queues its writes for the frames.
class ManualCalibration {
public:
    // The opening, right after the ECU read and before anything is sent. nullopt when
    // the ECU's pair does not fit the sliders of its firmware: the page then shows the
    // factory-settings message, sends nothing and is not shown, and nothing here
    // changes. Otherwise the slider positions, with no write waiting; the first opening
    // of the run also takes the references of the percentages.
    std::optional<ManualSliders> open(const EcuBlocks &blocks);

    // The write timer's first write of the pair: the multiplier within 0.1..3.95, the
    // offset to 2 decimals, both queued.
    void firstWrite(EcuBlocks &blocks);

    // The multiplier slider moved: the offset is recomputed so that the gas time at the
    // reference petrol time stays that of the reference pair.
    MultiplierMove moveMultiplier(EcuBlocks &blocks, int sliderValue);

    // The offset slider moved: the pair in force becomes the reference pair.
    void moveOffset(EcuBlocks &blocks, int sliderValue);

    // Text17(0): percent change of the multiplier since the first opening.
    QString multiplierPercentText(const EcuBlocks &blocks) const;
    // Text17(1): percent change of the gas time at the reference point since the first
    // opening; on semi firmware the sign is turned, so a richer gas line reads negative.
    QString gasTimePercentText(GasModel model) const;

    PendingGasWrites &writes() { return writes_; }

private:
    PendingGasWrites writes_;
    float LastValidMultiplier = 0;
    float LastValidOffset = 0;
    int ManualPageVisited = 0;
    float ManualEntryMultiplier = 0;
    float ManualEntryGasTime = 0;
    float ManualEntryGasTimeB = 0;
    float ManualGasTime = 0;
    float ManualGasTimeB = 0;
};

// Text20(2) lost the focus: the typed reference petrol time ("." or "," as the decimal
// point). A text that is no number, or a time that does not fit its data word
// (0..32.7675 ms), leaves RefPetrolTime as it was; false then, and the box shows the kept
// value again.
bool setReferencePetrolTime(EcuBlocks &blocks, const QString &text);

// The text of a whole percent change, or "–" when the reference is 0.
QString percentChangeText(double value, double reference, bool turned = false);
