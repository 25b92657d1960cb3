#pragma once
#include <QString>

// COM1..COM18 of the original map to device paths through "ports.txt" in the
// install root: one line "COMn=/dev/..." each; '#' starts a comment. Ports the file
// does not name keep the default mapping (see the README).
namespace platform {

QString defaultDeviceForPort(int portNumber);
QString deviceForPort(int portNumber);  // "" for a number outside 1..18

}  // namespace platform
