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
enum class WriteError { None, DiskFull, ReadOnly, NoPermission, OutsideRoot, NoFolder, Other };

// Whether hostPath, with every symbolic link on its way followed, stays under the install
// root. Folders under the root may hold links; nothing is read or written through one
// that leads out of it (a link that leads nowhere counts as out).
bool insideRoot(const QString &hostPath);

// Writes bytes to hostPath through a temporary file beside it and a rename. Every
// write and the flush to the disk are checked before the rename: on any failure the
// old file stays as it was and the temporary file goes. A file marked read-only is
// left alone. The new file keeps the old one's permissions. The temporary file's name
// carries the writer's process id (".name.velnor-<pid>-XXXXXX"), so that one a killed
// process left behind can be told from one a running process is writing.
WriteError writeFileAtomically(const QString &hostPath, const QByteArray &bytes);

// Removes, in hostFolder and every folder below it, the temporary files of the atomic
// writer whose process is gone (a crash or a kill between the temporary file and the
// rename). Other files, and the temporary files of running processes, stay. Links to
// folders are not followed. Returns how many went.
int removeStaleTemporaries(const QString &hostFolder);

// A file kept open for additions at its end, each in one write, so that a process that
// dies leaves every earlier addition whole; sync() makes what was added durable. A
// file marked read-only is left alone, as the atomic writer leaves it.
class AppendFile {
public:
    AppendFile() = default;
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;
    ~AppendFile() { close(); }

    // Opens hostPath at its end, made when missing; emptied first when asked.
    WriteError open(const QString &hostPath, bool emptied = false);
    bool isOpen() const { return fd_ >= 0; }
    // The bytes at the end. A failed addition is cut off again, so that the file ends
    // where it ended before.
    WriteError append(const QByteArray &bytes);
    // What was added reaches the disk.
    WriteError sync();
    void close();

private:
    int fd_ = -1;
};

// Renames from to to, replacing to in one step: either name shows the old file or
// the new one, never none and never half.
WriteError replaceFile(const QString &from, const QString &to);

// The folder's entries (new names, renames, removals) reach the disk.
WriteError syncFolder(const QString &hostFolder);

// Makes one folder (its parent must exist).
WriteError makeFolder(const QString &hostPath);

// Test seam: stands in for the disk before each write (of the atomic path and of an
// added file), before each flush to the disk and before each rename; a result other
// than 0 is the errno that step fails with. An empty function gives the steps back to
// the system.
enum class WriteStep { Write, Flush, Rename };
void setWriteFault(std::function<int(WriteStep)> fault);

}  // namespace platform
