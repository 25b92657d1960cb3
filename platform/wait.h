#pragma once
#include <functional>

namespace platform {

// Lets pending window events (clicks, timer ticks, serial input) run once.
void doEvents();

// Lets window events run until done() holds, sleeping while nothing happens. Every
// flag a wait watches is changed by an event, so done() is tested after each batch.
void waitUntil(const std::function<bool()> &done);

}  // namespace platform
