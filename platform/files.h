#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// File system services beyond Qt's own.
namespace platform {

// Deletes every file matching the wildcard ("*", "?") of the last component of a
// Windows-style path ("C:\VELNOR110\SYSTEM FILES\TK tip\v109semi.*"), without regard to
// letter case. A pattern that matches nothing is no error. Returns how many went.
int removeMatching(const QString &windowsPattern);

// Why a file or folder could not be written.
enum class WriteError { None, DiskFull, ReadOnly, NoPermission, OutsideRoot, Other };

// Whether hostPath, with every symbolic link on its way followed, stays under the install
// root. Folders under the root may hold links; nothing is read or written through one
// that leads out of it (a link that leads nowhere counts as out).
bool insideRoot(const QString &hostPath);

// Writes bytes to hostPath through a temporary file beside it and a rename. Every
// write and the flush to the disk are checked before the rename: on any failure the
// old file stays as it was and the temporary file goes. A file marked read-only is
// left alone. The new file keeps the old one's permissions.
WriteError writeFileAtomically(const QString &hostPath, const QByteArray &bytes);

// Makes one folder (its parent must exist).
WriteError makeFolder(const QString &hostPath);

// Test seam: stands in for the disk before each write of the atomic path and before
// its flush; a result other than 0 is the errno that step fails with. An empty
// function gives the steps back to the system.
enum class WriteStep { Write, Flush };
void setWriteFault(std::function<int(WriteStep)> fault);

}  // namespace platform
