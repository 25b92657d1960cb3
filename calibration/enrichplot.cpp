/*
 * Turns one frame's live values into pixels on the engine-speed plot and into the ECU enrichment
 * text. operatingPoint puts speed, petrol time, MAP and DeltaP through the column and row scales,
 * then limits and rounds each one. operatingPointDots turns that point into coloured dots, chosen
 * by the fuel and by the ticked axes.
 */
#include "calibration/enrichplot.h"
#include "link/livevalues.h"
#include "platform/numbers.h"
#include "ui/colours.h"
#include <algorithm>

namespace {
// The value is limited first and rounded after, and the bounds are whole numbers, so the result
// stays within low..high.
int placed(double value, double low, double high) {
    return int(platform::roundHalfEven(std::clamp(value, low, high)));
}
}  // namespace

QString ecuEnrichText(const LiveValues &values, int versionCode) {
    if (versionCode < 60)
        return QStringLiteral("---");
    return platform::numberText(values.EcuEnrichPercent);
}

double rpmColumn(double rpm) { return rpm / 10; }
// For example, 10 ms gives row 353 - 130 = 223, and 25 ms gives row 28.
double petrolTimeRow(double ms) { return 353 - 13 * ms; }
double pressureRow(double mbar) { return 353 - mbar / 7.692; }

OperatingPoint operatingPoint(const LiveValues &v) {
    // LoadIndex example: 4000 rpm at 25.5 ms gives 102000 / 1200 = 85, which is just enough for
    // the edge marks.
    const double rpm = v.EngineRpm, t = v.PetrolTime, map = v.MapValue;
    // DeltaP is the gas pressure minus MAP, put on the same pressure rows as MAP.
    return {placed(rpmColumn(rpm), 30, 710), placed(petrolTimeRow(t), 1, 343), placed(pressureRow(map), 1, 343),
            placed(pressureRow(double(v.GasPressure) - map), 1, 343), float(rpm * t / 1200)};
}

std::vector<PlotDot> operatingPointDots(const OperatingPoint &p, bool onPetrol, bool withMap,
                                        bool withDeltaP) {
    const QColor timeColour = onPetrol ? colours::LightRed : colours::PlotGreen;
    std::vector<PlotDot> dots{{QPoint(p.xr, p.yt), timeColour}};
    if (withMap)
        dots.push_back({QPoint(p.xr, p.ym), onPetrol ? colours::Olive : colours::PlotOrange});
    if (withDeltaP)
        dots.push_back({QPoint(p.xr, p.yd), colours::LightBlue});
    // At a LoadIndex of 85 or more, the petrol time also gets a mark on the bottom edge under its
    // speed column and one on the left edge at its row. Petrol and gas marks are 3 pixels apart,
    // so both can show.
    if (p.LoadIndex >= 85) {
        dots.push_back({QPoint(p.xr, onPetrol ? 338 : 335), timeColour});
        dots.push_back({QPoint(onPetrol ? 2 : 5, p.yt), timeColour});
    }
    return dots;
}
