/*
 * Measures the CPU time each frame's handling takes on the thread and compares it with a
 * reference. FrameTimer wraps the port's receive handler. Its outermost call times the receive
 * event together with the repaints that event requested, and keeps the sample only when the frame
 * mark moved. Comparison reads the command line. With --reference it runs both programs
 * alternately as child processes with --samples, then reads each child's samples line back through
 * FrameCosts::fromOutput and pools the samples per side. Without a reference, report prints this
 * run's figures and the ratio to --against.
 */
#include "framecost.h"
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace bench {

namespace {

// samplesLine writes this tag, and fromOutput only reads lines that start with it, so other output
// from a child is ignored.
const QString SamplesTag = QStringLiteral("frame-cpu-ns:");
// Added to every child's arguments; report prints the samples line only when it is present, so
// only runs started by a parent print it.
const QString SamplesOption = QStringLiteral("--samples");

// A run of a whole bench may take minutes (the automatic calibration, a soak).
constexpr int RunLimitMs = 30 * 60 * 1000;

struct Run {
    bool ok = false;
    FrameCosts costs;
};

// A run counts as ok only when the child exits normally with status 0 and printed at least one
// sample. A child still running at RunLimitMs is killed and reaped, and it returns with ok false
// and no costs.
Run runOnce(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments + QStringList{SamplesOption});
    Run run;
    if (!process.waitForFinished(RunLimitMs)) {
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
        process.kill();
        process.waitForFinished();
        return run;
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.costs = FrameCosts::fromOutput(output);
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
             run.costs.count() > 0;
    if (!run.ok)
        std::fprintf(stderr, "%s failed:\n%s\n%s\n", qPrintable(program), qPrintable(output),
                     qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    return run;
}

// This build's figures as a share of the reference's; a reference without its 99th
// percentile compares the median only.
void printRatio(const QString &against, double median, double p99, const FrameCosts &costs) {
    // For example, an own median of 0.55 ms against a reference of 0.50 ms prints 110 %.
    std::printf("against %s: median %.0f %%", qPrintable(against), 100.0 * costs.medianMs() / median);
    if (p99 > 0)
        std::printf(", 99th percentile %.0f %%", 100.0 * costs.p99Ms() / p99);
    std::printf("\n");
}

void printFigures(const QString &what, const FrameCosts &costs) {
    std::printf("%s: %d frames, CPU time per frame: median %.3f ms, 99th percentile %.3f ms\n",
                qPrintable(what), costs.count(), costs.medianMs(), costs.p99Ms());
}

}  // namespace

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void FrameCosts::add(const FrameCosts &other) { ns_.insert(ns_.end(), other.ns_.begin(), other.ns_.end()); }

// Takes the element at floor(size × q), clamped to the last one. For example, with 200 values q
// 0.99 picks index 198, and with 50 values it picks 49, the largest. The values are copied, so
// sorting leaves the caller's order alone.
double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * q))];
}

double FrameCosts::quantileMs(double q) const {
    // An empty set gives 0 instead of indexing into an empty vector, so a run without frames still
    // prints.
    return ns_.empty() ? 0 : quantile(std::vector<double>(ns_.begin(), ns_.end()), q) / 1e6;
}

QString FrameCosts::samplesLine() const {
    QStringList numbers;
    for (qint64 ns : ns_)
        numbers << QString::number(ns);
    return SamplesTag + QLatin1Char(' ') + numbers.join(QLatin1Char(' '));
}

FrameCosts FrameCosts::fromOutput(const QString &output) {
    FrameCosts costs;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(SamplesTag))
            continue;
        // SkipEmptyParts drops the empty piece left by the space after the tag.
        for (const QString &number : line.mid(SamplesTag.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            costs.add(number.toLongLong());
    }
    return costs;
}

FrameTimer::FrameTimer(std::function<void()> receive, std::function<int()> frameMark)
    : receive_(std::move(receive)), mark_(std::move(frameMark)) {}

void FrameTimer::operator()() {
    const int before = mark_();
    // Reaching here means the receive event let events run and the port called the handler again.
    // The inner frame's work already falls inside the outer call's timed span, so it is only
    // counted as nested.
    if (depth_ > 0) {
        ++depth_;
        receive_();
        --depth_;
        if (mark_() != before)
            ++nested;
        return;
    }
    ++depth_;
    const qint64 start = threadCpuNs();
    receive_();
    // Repaints requested during the frame are delivered now, so their cost lands in this frame's
    // time and not in some later idle moment.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const qint64 spent = threadCpuNs() - start;
    --depth_;
    // An unchanged mark means no frame was completed, for example when only part of one had
    // arrived, so the time is dropped.
    if (mark_() != before)
        costs.add(spent);
}

Comparison::Comparison(const QStringList &arguments) {
    program_ = arguments.value(0);
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        const QString value = arguments.value(i + 1);
        if (arg == QLatin1String("--reference")) {
            reference_ = value;
            ++i;
        } else if (arg == QLatin1String("--rounds")) {
            // A missing or non-numeric value still gives one pair.
            rounds_ = std::max(1, value.toInt());
            ++i;
        } else if (arg == QLatin1String("--against")) {
            const QStringList parts = value.split(QLatin1Char('/'));
            againstMedian_ = parts.value(0).toDouble();
            // Without a slash the 99th percentile stays 0, which printRatio reads as comparing the
            // median only.
            againstP99_ = parts.size() > 1 ? parts[1].toDouble() : 0;
            ++i;
        } else {
            // Options this class does not take, such as --frames and its value, become the
            // arguments of every child run.
            passOn_ << arg;
        }
    }
}

int Comparison::intOption(const QString &name, int fallback) const {
    const qsizetype at = passOn_.indexOf(name);
    // The name must be followed by a value. For example, "--frames 10000" gives 10000, while a
    // trailing "--frames" gives the fallback.
    return at >= 0 && at + 1 < passOn_.size() ? passOn_[at + 1].toInt() : fallback;
}

int Comparison::runPairs(const QString &what) const {
    std::printf("%s, %d pairs of runs, CPU time per frame (median / 99th percentile, ms)\n",
                qPrintable(what), rounds_);
    std::printf("reference:  %s\nthis build: %s\n", qPrintable(reference_), qPrintable(program_));
    FrameCosts reference, own;
    bool ok = true;
    for (int round = 0; round < rounds_; ++round) {
        // ABBA: each side runs first as often as the other, so a machine that gets
        // busier or quieter during the pairs favours neither.
        const bool referenceFirst = round % 2 == 0;
        Run runs[2];
        for (int k = 0; k < 2; ++k) {
            // Results are stored by side and not by order: index 0 is always the reference. In
            // round 0 the reference runs first, in round 1 this build runs first.
            const bool isReference = (k == 0) == referenceFirst;
            runs[isReference ? 0 : 1] = runOnce(isReference ? reference_ : program_, passOn_);
        }
        // A failed run makes the exit status 1, but its costs, possibly none, are still pooled and
        // printed.
        ok = ok && runs[0].ok && runs[1].ok;
        std::printf("pair %d:  reference %.3f / %.3f   this build %.3f / %.3f\n", round + 1,
                    runs[0].costs.medianMs(), runs[0].costs.p99Ms(), runs[1].costs.medianMs(),
                    runs[1].costs.p99Ms());
        // Each pair is shown as soon as it finishes, even when the output goes to a pipe.
        std::fflush(stdout);
        reference.add(runs[0].costs);
        own.add(runs[1].costs);
    }
    std::printf("all pairs:  reference %.3f / %.3f (%d frames)   this build %.3f / %.3f (%d frames)\n",
                reference.medianMs(), reference.p99Ms(), reference.count(), own.medianMs(),
                own.p99Ms(), own.count());
    // Both sides need samples, otherwise the reference median of 0 would be divided by.
    if (reference.count() > 0 && own.count() > 0)
        printRatio(QStringLiteral("the reference"), reference.medianMs(), reference.p99Ms(), own);
    return ok ? 0 : 1;
}

void Comparison::report(const QString &what, const FrameCosts &costs) const {
    printFigures(what, costs);
    if (againstMedian_ > 0)
        printRatio(againstP99_ > 0 ? QStringLiteral("%1 / %2 ms").arg(againstMedian_).arg(againstP99_)
                                   : QStringLiteral("%1 ms").arg(againstMedian_),
                   againstMedian_, againstP99_, costs);
    if (passOn_.contains(SamplesOption))
        std::printf("%s\n", qPrintable(costs.samplesLine()));
}

}  // namespace bench
