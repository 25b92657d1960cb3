#include "link/timerbank.h"

namespace {
// Design intervals in ms; timers the window does not have keep 0.
constexpr std::array<int, 27> DesignInterval{
    0,
    180,   // 1  DelayDone = 2
    600,   // 2  manual page's first gain/offset write
    250,   // 3  WriteStep = 1
    800,   // 4  ReceiveMuted = 0, WriteStep = 2
    250,   // 5  component test pulses
    300,   // 6  probe time-out
    0,     // 7  calibration exit write
    1200,  // 8  injection-type answer
    1500,  // 9  ReplyTimedOut = 1
    10,    // 10 keep-alive counter
    20,    // 11 settle
    500,   // 12 DelayDone = 4
    0,     // 13
    3000,  // 14 map redraw
    1000,  // 15 press-and-hold repeat
    10,    // 16 gas offset write
    10,    // 17 gas multiplier write
    500,   // 18 DelayDone = 1
    100,   // 19 port search (then 7000)
    200,   // 20 Form2 progress animation
    2000,  // 21 reception watchdog
    1000,  // 22 type-image pacing
    0,     // 23
    300,   // 24 UnsolicitedBusy = 0
    700,   // 25 petrol switch repeat
    50,    // 26 DelayDone = 11
};
}  // namespace

TimerBank::TimerBank() {
    for (int n = 1; n < int(timers_.size()); ++n)
        timers_[n] = std::make_unique<platform::Timer>(QStringLiteral("Timer%1").arg(n), DesignInterval[n]);
}
