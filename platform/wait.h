#pragma once
#include <QObject>
#include <functional>

namespace platform {

// Lets pending window events (clicks, timer ticks, serial input) run once.
void doEvents();

// Lets window events run until done() holds, sleeping while nothing happens. Every
// flag a wait watches is changed by an event, so done() is tested after each batch.
// The name says what the wait waits for ("PetrolSwitchDone"); it is what a test
// reports when the wait never ends.
void waitUntil(const char *name, const std::function<bool()> &done);

// waitUntil, given up after toolMs of the tool's clock (a timer of the wait's name):
// false when the time ran out before done() held.
bool waitUntilWithin(const char *name, int toolMs, const std::function<bool()> &done);

// Lets toolMs of the tool's clock pass without letting any event run: for a pause
// inside the receive event or a job, where a click handled in a wait could start a
// wait of its own for frames that the receive event around it cannot take.
void pauseWithoutEvents(int toolMs);

// Runs work after the event that is running now has returned (the receive event, a
// tick, a click), in the order posted; nothing runs when context is gone by then.
void later(QObject *context, std::function<void()> work);

// Test hook: a wait that has not ended after limitMs of wall-clock time calls
// expired with its name (a test fails there). 0 takes the limit away.
void setWaitLimit(int limitMs, std::function<void(const char *name)> expired);

// Fails loudly when called from inside a timer's tick: a tick never lets events run.
// what names the wait ("waitUntil(PetrolSwitchDone)", "messageBox").
void checkNotInTick(const char *what);

}  // namespace platform
