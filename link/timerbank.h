#pragma once
#include "platform/timer.h"
#include <array>
#include <memory>

// The main window's timers by name, the number kept beside it. Each is disabled at
// start with its design interval; the owner of a timer installs its one tick (a second
// tick is a programming error).
enum TimerId : int {
    Timer1Pause = 1,                  // one-shot: DelayDone = 2
    Timer2ManualWrite = 2,            // the manual calibration page's first gain and offset write
    Timer3WriteStep = 3,              // one-shot: WriteStep = 1 (ECU write, bad-frame pause)
    Timer4WriteUnmute = 4,            // one-shot: ReceiveMuted = 0, WriteStep = 2
    Timer5ComponentPulse = 5,         // the component test's pulses
    Timer6ProbeTimeout = 6,           // one-shot: ProbeAnswer = 2
    Timer7CalibrationExitWrite = 7,   // the calibration exit's data-block write
    Timer8InjectionTypeAnswer = 8,    // reads the injection-type answer
    Timer9ReplyTimeout = 9,           // one-shot: ReplyTimedOut = 1
    Timer10KeepAlive = 10,            // counts decoded frames, sends the keep-alive
    Timer11Settle = 11,               // one-shot: unmutes reception, empties the input
    Timer12Pause = 12,                // one-shot: DelayDone = 4
    Timer14MapRedraw = 14,            // the road calibration page's map redraw
    Timer15PlusMinusRepeat = 15,      // press-and-hold repeat of the "+"/"-" buttons
    Timer16GasOffsetWrite = 16,       // one-shot: GasOffsetWrite
    Timer17GasMultiplierWrite = 17,   // one-shot: GasMultiplierWrite
    Timer18PetrolSwitchPause = 18,    // one-shot: DelayDone = 1 (after job 22)
    Timer19PortSearch = 19,           // the port search's cycle
    Timer20ProgressAnimation = 20,    // Form2's bar creeps towards 39
    Timer21Watchdog = 21,             // the reception watchdog
    Timer22ImagePacing = 22,          // one-shot: PacingBusy = 0, Form2's bar + 1
    Timer23HintBlink = 23,            // the step strip's hint picture blinks
    Timer24UnsolicitedQuiet = 24,     // one-shot: UnsolicitedBusy = 0
    Timer25PetrolSwitchRepeat = 25,   // repeats benzkontrol's stream request
    Timer26ShortPause = 26,           // one-shot: DelayDone = 11
    Timer27PetrolSwitchSilence = 27,  // one-shot: PetrolSwitchSilent = 1 (nothing heard for 10 s)
};

class TimerBank {
public:
    TimerBank();
    platform::Timer &operator[](TimerId id) { return *timers_.at(id); }
    // The interval the timer starts with, before any owner re-times it.
    static int designInterval(TimerId id);

private:
    std::array<std::unique_ptr<platform::Timer>, 28> timers_;  // by number; 13 unused
};
