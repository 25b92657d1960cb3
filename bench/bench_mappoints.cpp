// Cost of one road-calibration map point against the size of the map it joins: the
// current petrol map is filled with N points, the page opens its files, 2,000 points
// are recorded one by one as the recording job adds them, and the page is left (the
// files made durable, the map rotated to the previous one). Every point's time is
// measured on its own.
//
//   build/bench/bench_mappoints
#include "framecost.h"
#include "calibration/mappointfiles.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "support/temproot.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Recorded = 2000;

MapPoint pointAt(int n) { return {300.0 + n % 1200, 2.0 + (n % 400) / 20.0}; }

// The current petrol map of `points` points, written whole.
bool fillMap(const TempRoot &root, int points) {
    QByteArray xs, ys;
    for (int n = 0; n < points; ++n) {
        xs += platform::fileNumberText(pointAt(n).map).toLatin1() + "\r\n";
        ys += platform::fileNumberText(pointAt(n).petrolTime).toLatin1() + "\r\n";
    }
    return platform::writeFileAtomically(root.systemFile("petx.txt"), xs) == platform::WriteError::None &&
           platform::writeFileAtomically(root.systemFile("pety.txt"), ys) == platform::WriteError::None;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::printf("%10s %14s %12s %12s %12s %12s %12s\n", "map size", "points/s", "median us", "p99 us", "max us",
                "opening ms", "leaving ms");
    for (int size : {0, 1000, 5000, 15000, 50000}) {
        TempRoot root(false);
        if (!fillMap(root, size)) {
            std::fprintf(stderr, "the map of %d points cannot be written\n", size);
            return 2;
        }
        MapPointFiles files;
        QElapsedTimer opening;
        opening.start();
        if (!files.openForRecording()) {
            std::fprintf(stderr, "the map files cannot be opened\n");
            return 2;
        }
        const double openingMs = double(opening.nsecsElapsed()) / 1e6;

        std::vector<double> perPoint;
        perPoint.reserve(Recorded);
        QElapsedTimer all;
        all.start();
        for (int n = 0; n < Recorded; ++n) {
            QElapsedTimer one;
            one.start();
            if (!files.appendPetrol(pointAt(size + n))) {
                std::fprintf(stderr, "point %d was not saved\n", n);
                return 1;
            }
            perPoint.push_back(double(one.nsecsElapsed()) / 1e3);
        }
        const double seconds = double(all.nsecsElapsed()) / 1e9;

        QElapsedTimer leaving;
        leaving.start();
        files.leave();
        const double leavingMs = double(leaving.nsecsElapsed()) / 1e6;
        if (MapPointFiles::previousPetrol().points.size() != size_t(size + Recorded)) {
            std::fprintf(stderr, "the previous map does not hold every point\n");
            return 1;
        }
        std::printf("%10d %14.0f %12.1f %12.1f %12.1f %12.2f %12.2f\n", size, Recorded / seconds,
                    bench::quantile(perPoint, 0.5), bench::quantile(perPoint, 0.99),
                    *std::max_element(perPoint.begin(), perPoint.end()), openingMs, leavingMs);
    }
    return 0;
}
