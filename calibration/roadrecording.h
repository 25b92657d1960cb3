#pragma once
#include <QPointF>

// The engine-speed window in which the road calibration records (limits included).
struct RpmWindow {
    float MapRpmLow = 0;
    float MapRpmHigh = 6000;
    bool contains(float rpm) const { return rpm >= MapRpmLow && rpm <= MapRpmHigh; }
};
// Combo12: item 0 "0 - 6000", item 1 "2500 - 3500"; no item keeps the window.
RpmWindow rpmWindowFor(int comboIndex, RpmWindow current);

// Where an operating point lies on the map plot Picture2 (pixels, y down): 100 mbar at
// the left edge and 2 mbar a pixel, 0 ms at the bottom (y 500) and 20 pixels a ms.
// Recording and the map view's redraw both place their points with it.
int mapPlotX(double mapMbar);
double mapPlotY(double petrolTimeMs);
QPointF mapPlotPoint(double mapMbar, double petrolTimeMs);

// Job 126 runs on every second frame while it is posted, starting with the first; a
// frame that reached its turn with another job posted or run (a fuel switch's frame)
// leaves the next frame due.
class RoadFrameAlternation {
public:
    bool due(bool roadJobPosted);

private:
    int RoadFrameToggle = 1;
};

// What one recording frame does with its point.
enum class RoadPoint {
    Parked,       // outside the speed window: the cross-hair goes to its parking place
    NotRecorded,  // recording is off: nothing moves
    Petrol,       // a petrol map point
    Gas,          // a gas map point
};

// Recording state of the road calibration page.
struct RoadRecording {
    RpmWindow window;
    bool RecordActive = false;
    // 0 no map, 1 a petrol map (recorded or loaded), 2 gas points after a petrol map.
    int MapState = 0;

    RoadPoint record(float engineRpm, bool onPetrol);
};
