#include "calibration/enrichplot.h"
#include "link/livevalues.h"
#include "platform/numbers.h"
#include "ui/colours.h"
#include <algorithm>

namespace {
int placed(double value, double low, double high) {
    return int(platform::roundHalfEven(std::clamp(value, low, high)));
}
}  // namespace

QString ecuEnrichText(const LiveValues &values, int versionCode) {
    if (versionCode < 60)
        return QStringLiteral("---");
    return platform::numberText(values.EcuEnrichPercent);
}

OperatingPoint operatingPoint(const LiveValues &v) {
    const double rpm = v.EngineRpm, t = v.PetrolTime, map = v.MapValue;
    return {placed(rpm / 10, 30, 710), placed(353 - 13 * t, 1, 343), placed(353 - map / 7.692, 1, 343),
            placed(353 - (double(v.GasPressure) - map) / 7.692, 1, 343), float(rpm * t / 1200)};
}

std::vector<PlotDot> operatingPointDots(const OperatingPoint &p, bool onPetrol, bool withMap,
                                        bool withDeltaP) {
    const QColor timeColour = onPetrol ? colours::LightRed : colours::PlotGreen;
    std::vector<PlotDot> dots{{QPoint(p.xr, p.yt), timeColour}};
    if (withMap)
        dots.push_back({QPoint(p.xr, p.ym), onPetrol ? colours::Olive : colours::PlotOrange});
    if (withDeltaP)
        dots.push_back({QPoint(p.xr, p.yd), colours::LightBlue});
    if (p.LoadIndex >= 85) {
        dots.push_back({QPoint(p.xr, onPetrol ? 338 : 335), timeColour});
        dots.push_back({QPoint(onPetrol ? 2 : 5, p.yt), timeColour});
    }
    return dots;
}
