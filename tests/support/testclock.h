#pragma once
#include "platform/timer.h"
#include <QElapsedTimer>
#include <QTimer>

// Every test binary runs the tool's clock and the simulated ECU's clock faster than the
// wall clock, by VELNOR_TEST_TIME_SCALE (4 unless set; 1 runs at real speed), and
// bounds every wait of the tool: one that has not ended after 30 s of wall-clock time
// stops the test with the wait's name. Set up before main() runs; nothing to call.
namespace testclock {

// A span of the tool's and the simulator's clocks in wall-clock ms, for a test's own
// timers and pauses that stand for time passing on the line.
inline int wallMs(int toolMs) { return platform::wallMs(toolMs); }

// Measures in the tool's milliseconds.
class Stopwatch {
public:
    Stopwatch() { clock_.start(); }
    void restart() { clock_.restart(); }
    qint64 toolMs() const { return qint64(double(clock_.elapsed()) * platform::timeScale()); }

private:
    QElapsedTimer clock_;
};

// The whole program, the simulated ECU with it, stands still for standMs of the tool's
// clock, as on a busy machine: once, startMs from now, or every startMs while the object
// lives. Timers then run out before the input that came meanwhile is read.
class StandStill {
public:
    enum Repeat { Once, Repeatedly };
    StandStill(int startMs, int standMs, Repeat repeat);

private:
    QTimer timer_;
};

}  // namespace testclock
