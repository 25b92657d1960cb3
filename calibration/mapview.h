#pragma once
#include "calibration/gasmodel.h"
#include "calibration/mappointfiles.h"
#include <QPointF>
#include <vector>

struct EcuBlocks;

// The points the map view draws: the petrol map as recorded, the gas map moved to where
// the edited pair would put it.
struct MapDrawing {
    std::vector<QPointF> petrol;  // light red
    std::vector<QPointF> gas;     // green
};

// The map view's editing of the gas multiplier and offset: the slope arrows turn the
// gas line about the pivot petrol time, the offset arrows shift it.
class MapEditor {
public:
    // The road calibration page opens with the pair in force.
    void open(const EcuBlocks &blocks);

    // Command45(element): 0 lowers the multiplier by 0.01, 1 raises it. Command47(element):
    // 0 raises the offset by 0.05 ms, 1 lowers it. false when the press is refused: the
    // value lies beyond its range and the press would take it further out (a press back
    // toward the range is always taken).
    bool slopeArrow(int element, GasModel model);
    bool offsetArrow(int element, GasModel model);

    // Where the redraw puts a gas map point recorded at petrol time t while the pair
    // (multiplier, offset) was in force: the petrol time at which the edited pair gives
    // the same gas time.
    double movedPetrolTime(double t, double multiplier, double offset, GasModel model) const;

    // The redraw: an empty or broken petrol map draws nothing of the gas map either.
    MapDrawing drawing(const MapPairs &petrol, const MapPairs &gas, const EcuBlocks &blocks) const;

    // Leaving the page: the edited pair becomes the pair in force and the reference.
    void takeInto(EcuBlocks &blocks) const;

    float MapSlope = 0;
    float MapOffset = 0;
    float MapPivot = 0;
    float PivotGasTime = 0;
    float PivotGasTimeB = 0;
    // Text24, Text26: presses since the program started.
    int slopeSteps = 0;
    int offsetSteps = 0;

private:
    void clampSlope(GasModel model);
};
