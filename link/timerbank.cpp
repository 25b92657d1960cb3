/*
 * Builds the bank's timers from one design table. Each timer is created disabled, with its table
 * name and design interval, in the slot of its TimerId number. The same table later answers the
 * design interval for an id.
 */
#include "link/timerbank.h"

namespace {
struct Design {
    TimerId id;
    const char *name;
    int intervalMs;  // as designed; owners re-time some
};

// Table order does not matter: each entry's id, not its position, picks its slot. Number 13 has no
// entry.
constexpr Design Timers[] = {
    {Timer1Pause, "Timer1Pause", 180},
    {Timer2ManualWrite, "Timer2ManualWrite", 600},
    {Timer3WriteStep, "Timer3WriteStep", 250},
    {Timer4WriteUnmute, "Timer4WriteUnmute", 800},
    {Timer5ComponentPulse, "Timer5ComponentPulse", 250},
    {Timer6ProbeTimeout, "Timer6ProbeTimeout", 300},
    {Timer7CalibrationExitWrite, "Timer7CalibrationExitWrite", 0},
    {Timer8InjectionTypeAnswer, "Timer8InjectionTypeAnswer", 1200},
    {Timer9ReplyTimeout, "Timer9ReplyTimeout", 1500},
    {Timer10KeepAlive, "Timer10KeepAlive", 10},
    {Timer11Settle, "Timer11Settle", 20},
    {Timer12Pause, "Timer12Pause", 500},
    {Timer14MapRedraw, "Timer14MapRedraw", 3000},
    {Timer15PlusMinusRepeat, "Timer15PlusMinusRepeat", 1000},
    {Timer16GasOffsetWrite, "Timer16GasOffsetWrite", 10},
    {Timer17GasMultiplierWrite, "Timer17GasMultiplierWrite", 10},
    {Timer18PetrolSwitchPause, "Timer18PetrolSwitchPause", 500},
    {Timer19PortSearch, "Timer19PortSearch", 100},
    {Timer20ProgressAnimation, "Timer20ProgressAnimation", 200},
    {Timer21Watchdog, "Timer21Watchdog", 2000},
    {Timer22ImagePacing, "Timer22ImagePacing", 1000},
    {Timer23HintBlink, "Timer23HintBlink", 500},
    {Timer24UnsolicitedQuiet, "Timer24UnsolicitedQuiet", 300},
    {Timer25PetrolSwitchRepeat, "Timer25PetrolSwitchRepeat", 700},
    {Timer26ShortPause, "Timer26ShortPause", 50},
    {Timer27PetrolSwitchSilence, "Timer27PetrolSwitchSilence", 10000},
};
}  // namespace

// at() indexes by timer number, so slots 0 and 13 get no timer and stay empty. An id of 28 or more
// would throw std::out_of_range here.
TimerBank::TimerBank() {
    for (const Design &timer : Timers)
        timers_.at(timer.id) =
            std::make_unique<platform::Timer>(QString::fromLatin1(timer.name), timer.intervalMs);
}

// A linear search of the table. An id with no entry, such as 13, gives 0, which is also
// Timer7CalibrationExitWrite's designed interval.
int TimerBank::designInterval(TimerId id) {
    for (const Design &timer : Timers)
        if (timer.id == id)
            return timer.intervalMs;
    return 0;
}
