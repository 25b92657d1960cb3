#pragma once
#include "platform/timer.h"
#include <array>
#include <memory>

// Timer1..Timer26 of the main window, all disabled at start, with their design
// intervals. Each owner installs the ticks it specifies.
class TimerBank {
public:
    TimerBank();
    platform::Timer &operator[](int number) { return *timers_.at(number); }

private:
    std::array<std::unique_ptr<platform::Timer>, 27> timers_;  // [0] unused
};
