#pragma once
#include <QColor>
#include <QPoint>
#include <QString>
#include <vector>

struct LiveValues;

// Text4: the ECU's present enrichment in percent. Frame bytes 16/17 carry it only from
// version code 60; below that they carry the battery voltage, and the box shows dashes.
QString ecuEnrichText(const LiveValues &values, int versionCode);

// Where the engine-speed plot Picture2 (pixels, y down) puts a value: the grid of its
// picture "devir.bmp" and the captions beside it stand on these.
double rpmColumn(double rpm);        // rpm / 10
double petrolTimeRow(double ms);     // 353 - 13 x ms
double pressureRow(double mbar);     // 353 - mbar / 7.692 (MAP and DeltaP)

// The operating point on the engine-speed plot, each coordinate limited to the plot,
// then rounded.
struct OperatingPoint {
    int xr;          // engine speed / 10, within 30..710
    int yt;          // petrol time: 353 - 13 x ms, within 1..343
    int ym;          // MAP: 353 - mbar / 7.692, within 1..343
    int yd;          // DeltaP: the same scale
    float LoadIndex; // engine speed x petrol time / 1200
};
OperatingPoint operatingPoint(const LiveValues &values);

// One dot of the plot.
struct PlotDot {
    QPoint at;
    QColor colour;
};
// The dots one frame sets while plotting is on: the petrol time in the colour of the
// fuel, MAP and DeltaP when their boxes are ticked, and at a high load the petrol
// time's marks on the plot's edges.
std::vector<PlotDot> operatingPointDots(const OperatingPoint &point, bool onPetrol, bool withMap,
                                        bool withDeltaP);
