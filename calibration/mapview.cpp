/*
 * Edits the gas multiplier (MapSlope) and offset (MapOffset) while keeping the gas line pinned at
 * the pivot petrol time. open takes the pair in force and the pivot's gas time under both models.
 * A slope press recomputes the offset from the stored pivot gas time, and an offset press
 * recomputes that gas time. drawing redraws gas points under the edited pair, and takeInto hands
 * it back.
 */
#include "calibration/mapview.h"
#include "calibration/roadrecording.h"
#include "settings/ecublocks.h"
#include <algorithm>

namespace {
// Single-precision steps of 0.05 land a hair off 6.00; the tolerance keeps such a value
// inside the range.
constexpr float Tolerance = 1e-4f;

bool pressTaken(float value, float low, float high, float step) {
    // Outside its range only a press back toward it is taken: with MapSlope at 0.05, below 0.1,
    // lowering by 0.01 is refused and raising is taken.
    if (value < low - Tolerance)
        return step > 0;
    if (value > high + Tolerance)
        return step < 0;
    return true;
}
}  // namespace

void MapEditor::open(const EcuBlocks &blocks) {
    MapOffset = blocks.GasOffset;
    MapPivot = blocks.RefPetrolTime;
    MapSlope = blocks.GasMultiplier;
    PivotGasTime = float(gasTime(MapPivot, MapOffset, MapSlope, GasModel::Subtractive));
    PivotGasTimeB = float(gasTime(MapPivot, MapOffset, MapSlope, GasModel::Additive));
}

// A press past the end is let through by pressTaken and undone here: 3.94 plus 0.01 gives 3.95,
// within 3.95 plus the tolerance, and is clamped back to 3.94.
void MapEditor::clampSlope(GasModel model) {
    // 3.94, not 3.95: the arrows stop one step short of the slider's end.
    MapSlope = std::clamp(MapSlope, model == GasModel::Additive ? 1.01f : 0.15f, 3.94f);
}

bool MapEditor::slopeArrow(int element, GasModel model) {
    const float step = element == 0 ? -0.01f : 0.01f;
    if (!pressTaken(MapSlope, 0.1f, 3.95f, step))
        return false;
    MapSlope += step;
    slopeSteps += element == 0 ? -1 : 1;
    clampSlope(model);
    const float pivotGas = model == GasModel::Additive ? PivotGasTimeB : PivotGasTime;
    // The offset that keeps the turned line on the model's stored pivot gas time at MapPivot.
    MapOffset = float(offsetThrough(MapPivot, pivotGas, MapSlope, model));
    return true;
}

bool MapEditor::offsetArrow(int element, GasModel model) {
    const float step = element == 0 ? 0.05f : -0.05f;
    if (!pressTaken(MapOffset, -6.0f, 6.0f, step))
        return false;
    MapOffset += step;
    offsetSteps += element == 0 ? -1 : 1;
    clampSlope(model);
    // The shifted line's gas time at the pivot, stored for the model in use, so that later slope
    // presses turn about it.
    const float pivotGas = float(gasTime(MapPivot, MapOffset, MapSlope, model));
    (model == GasModel::Additive ? PivotGasTimeB : PivotGasTime) = pivotGas;
    return true;
}

double MapEditor::movedPetrolTime(double t, double multiplier, double offset, GasModel model) const {
    return petrolTimeFor(gasTime(t, offset, multiplier, model), MapOffset, MapSlope, model);
}

MapDrawing MapEditor::drawing(const MapPairs &petrol, const MapPairs &gas, const EcuBlocks &blocks) const {
    MapDrawing out;
    for (const MapPoint &p : petrol.points)
        out.petrol.push_back(mapPlotPoint(p.map, p.petrolTime));
    if (!petrol.complete)
        return out;
    const GasModel model = gasModelOf(blocks.SemiEcu);
    for (const MapPoint &p : gas.points)
        out.gas.push_back(mapPlotPoint(
            p.map, movedPetrolTime(p.petrolTime, blocks.GasMultiplier, blocks.GasOffset, model)));
    return out;
}

void MapEditor::takeInto(EcuBlocks &blocks) const {
    blocks.GasMultiplier = MapSlope;
    blocks.GasOffset = MapOffset;
    blocks.RefPetrolTime = MapPivot;
    blocks.RefMultiplier = MapSlope;
    blocks.RefOffset = MapOffset;
}
