#pragma once
#include <QString>

namespace platform {

// A mistake in the tool's own code (a job registered twice, a wait inside a timer's
// tick): reported and the program stopped at once, so that it cannot go unnoticed.
[[noreturn]] void programmingError(const QString &what);

}  // namespace platform
