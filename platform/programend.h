#pragma once
#include <functional>

namespace platform {

// Work that must happen before the process goes (the last bytes to the ECU).
void atProgramEnd(std::function<void()> work);

// Ends the program at once with the given status, also from inside any wait: the
// registered work runs, then the process exits without unwinding the waits. Tests
// replace the ending so that they can watch it.
[[noreturn]] void endProgram(int status);
void setProgramEnding(std::function<void(int status)> ending);

}  // namespace platform
