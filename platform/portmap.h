#pragma once
#include <QString>
#include <QStringList>

// COM1..COM18 of the original map to device paths through "ports.txt" in the
// install root: one line "COMn=/dev/..." each, ended by CR LF, CR or LF; '#' starts a
// comment. Ports the file does not name keep the default mapping (see the README).
namespace platform {

QString defaultDeviceForPort(int portNumber);
QString deviceForPort(int portNumber);  // "" for a number outside 1..18

// "<root>/ports.txt".
QString portFilePath();

// The lines of ports.txt that name no port 1..18 (as written, without their line
// end); the ports they meant keep their default devices.
QStringList unreadablePortLines();

}  // namespace platform
