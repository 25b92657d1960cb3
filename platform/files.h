#pragma once
#include <QString>

// File system services beyond Qt's own.
namespace platform {

// Deletes every file matching the wildcard ("*", "?") of the last component of a
// Windows-style path ("C:\VELNOR110\SYSTEM FILES\TK tip\v109semi.*"), without regard to
// letter case. A pattern that matches nothing is no error. Returns how many went.
int removeMatching(const QString &windowsPattern);

}  // namespace platform
