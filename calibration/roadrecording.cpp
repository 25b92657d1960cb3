/*
 * Turns the page's speed combo into a recording window, places points on the map plot, spaces job
 * 126 over frames, and sorts each recording frame while MapState moves from no map to a petrol map
 * to gas points.
 */
#include "calibration/roadrecording.h"
#include "platform/numbers.h"

RpmWindow rpmWindowFor(int comboIndex, RpmWindow current) {
    if (comboIndex == 0)
        return {0, 6000};
    if (comboIndex == 1)
        return {2500, 3500};
    return current;
}

int mapPlotX(double mapMbar) {
    // Integer division truncates toward zero, so a MAP below 100 mbar lands left of the plot.
    return int((platform::toWhole(mapMbar) - 100) / 2);
}

// For example, 2 ms gives y 460.
double mapPlotY(double petrolTimeMs) { return 500 - 20 * petrolTimeMs; }

QPointF mapPlotPoint(double mapMbar, double petrolTimeMs) {
    return QPointF(mapPlotX(mapMbar), mapPlotY(petrolTimeMs));
}

bool RoadFrameAlternation::due(bool roadJobPosted) {
    if (RoadFrameToggle != 1) {
        RoadFrameToggle = 1;
        return false;
    }
    // With the toggle at 1 and no road job posted, the toggle stays 1, so the next frame is due
    // again.
    if (!roadJobPosted)
        return false;
    RoadFrameToggle = 0;
    return true;
}

RoadPoint RoadRecording::record(float engineRpm, bool onPetrol) {
    if (!window.contains(engineRpm))
        return RoadPoint::Parked;
    if (!RecordActive)
        return RoadPoint::NotRecorded;
    if (onPetrol) {
        if (MapState == 0)
            MapState = 1;
        return RoadPoint::Petrol;
    }
    // Gas points with no petrol map leave MapState at 0, and nothing here takes it back from 2.
    if (MapState == 1)
        MapState = 2;
    return RoadPoint::Gas;
}
