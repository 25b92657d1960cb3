#include "platform/files.h"
#include "platform/installroot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::function<int(WriteStep)> writeFault;

// A step of the atomic write: the seam may fail it before the system is asked.
int faultFor(WriteStep step) { return writeFault ? writeFault(step) : 0; }

WriteError errorFor(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return WriteError::DiskFull;
    case EROFS:
        return WriteError::ReadOnly;
    case EACCES:
    case EPERM:
        return WriteError::NoPermission;
    default:
        return WriteError::Other;
    }
}

// The whole of bytes to fd, a chunk a write; 0 or the errno of the write that failed.
int writeAll(int fd, const QByteArray &bytes) {
    constexpr qsizetype Chunk = 64 * 1024;
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (const int error = faultFor(WriteStep::Write))
            return error;
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(std::min(Chunk, bytes.size() - done)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;  // a regular file that takes nothing has no room left
        done += n;
    }
    return 0;
}
}  // namespace

int removeMatching(const QString &windowsPattern) {
    const QFileInfo target(hostPath(windowsPattern));
    // Name filters without QDir::CaseSensitive match regardless of case.
    QDir dir(target.path());
    const QStringList names = dir.entryList({target.fileName()}, QDir::Files | QDir::Hidden);
    int removed = 0;
    for (const QString &name : names)
        removed += dir.remove(name) ? 1 : 0;
    return removed;
}

bool insideRoot(const QString &hostPath) {
    const QString root = QFileInfo(installRoot()).canonicalFilePath();
    // The part that exists resolves its links; what does not exist yet is made inside it.
    QString existing = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo missing(existing);
        if (missing.isSymLink() || missing.path() == existing)
            return false;
        rest = QLatin1Char('/') + missing.fileName() + rest;
        existing = missing.path();
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath() + rest;
    return !root.isEmpty() && (resolved == root || resolved.startsWith(root + QLatin1Char('/')));
}

void setWriteFault(std::function<int(WriteStep)> fault) { writeFault = std::move(fault); }

WriteError writeFileAtomically(const QString &hostPath, const QByteArray &bytes) {
    const QByteArray path = QFile::encodeName(hostPath);
    struct stat old {};
    const bool exists = ::stat(path.constData(), &old) == 0;
    // The read-only mark is honoured for every user, root included.
    if (exists && !(old.st_mode & S_IWUSR))
        return WriteError::ReadOnly;

    const QFileInfo target(hostPath);
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") +
                                             target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errorFor(errno);
    mode_t mode = old.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (!error)
        error = writeAll(fd, bytes);
    if (!error) {
        error = faultFor(WriteStep::Flush);
        if (!error && ::fsync(fd) != 0)
            error = errno;
    }
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return errorFor(error);
    }
    return WriteError::None;
}

WriteError makeFolder(const QString &hostPath) {
    if (::mkdir(QFile::encodeName(hostPath).constData(), 0777) == 0)
        return WriteError::None;
    return errorFor(errno);
}

}  // namespace platform
