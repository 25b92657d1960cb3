#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What the frame benches share: the CPU time of each frame's handling, its median and
// 99th percentile, and a comparison with a reference instead of a fixed limit, so that
// a busy machine makes the figures larger but never fails a bench.
//
// A frame's handling is the receive event (decoding, display, the frame's jobs and the
// events it lets run) and then the repaints it asked for: the thread's own CPU time,
// which time spent waiting for other programs on the machine does not inflate.
//
// The reference, from the command line:
//   --against MEDIAN[/P99]   figures in ms per frame from an earlier run
//   --reference PROGRAM      another build of the same bench (built against an older
//                            tree, for example), run alternately with this one
//                            in the same invocation: ABBA order, --rounds pairs
//   --rounds N               pairs of runs with --reference (default 3)
// Every other argument is passed on to the runs.
namespace bench {

// The thread's CPU time in nanoseconds.
qint64 threadCpuNs();

// The value at share q of the sorted values (0.5 the median, 0.99 the 99th
// percentile); values must not be empty.
double quantile(std::vector<double> values, double q);

class FrameCosts {
public:
    void add(qint64 ns) { ns_.push_back(ns); }
    void add(const FrameCosts &other);
    int count() const { return int(ns_.size()); }
    double medianMs() const { return quantileMs(0.5); }
    double p99Ms() const { return quantileMs(0.99); }
    // One line a parent run reads back: "frame-cpu-ns: n1 n2 ...".
    QString samplesLine() const;
    static FrameCosts fromOutput(const QString &output);

private:
    double quantileMs(double q) const;
    std::vector<qint64> ns_;
};

// Times the receive event of the frames the bench counts. The outermost receive event
// is timed with the repaints it left; a frame handled inside another (the frame engine
// lets events run) is part of the outer one's time and counted as nested.
class FrameTimer {
public:
    // frameMark changes when a frame was handled (the graph column, the read-out phase).
    FrameTimer(std::function<void()> receive, std::function<int()> frameMark);
    void operator()();  // the port's receive handler

    FrameCosts costs;
    int nested = 0;

private:
    std::function<void()> receive_;
    std::function<int()> mark_;
    int depth_ = 0;
};

// The command line's reference, and the runs it asks for.
class Comparison {
public:
    explicit Comparison(const QStringList &arguments);
    // True when this invocation only runs the pairs and compares (--reference).
    bool runsPairs() const { return !reference_.isEmpty(); }
    // Runs the pairs and prints both sides; the exit status.
    int runPairs(const QString &what) const;
    // After a run of its own: the samples line for a parent, and the figures against
    // --against when given.
    void report(const QString &what, const FrameCosts &costs) const;
    // An argument "--name value" passed on to the runs, or the fallback.
    int intOption(const QString &name, int fallback) const;

private:
    QString program_;
    QString reference_;
    int rounds_ = 3;
    double againstMedian_ = 0;
    double againstP99_ = 0;
    QStringList passOn_;
};

}  // namespace bench
