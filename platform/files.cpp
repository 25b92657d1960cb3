#include "platform/files.h"
#include "platform/installroot.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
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
    case ENOENT:
    case ENOTDIR:
        return WriteError::NoFolder;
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

// The atomic writer's temporary files: ".<name>.velnor-<pid>-" and mkstemp's six
// letters.
const QString TemporaryMark = QStringLiteral(".velnor-");

QString temporaryTemplate(const QFileInfo &target) {
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + TemporaryMark +
           QString::number(::getpid()) + QStringLiteral("-XXXXXX");
}

// The process that made a temporary file of ours, or 0 when the name is not one.
pid_t temporaryOwner(const QString &fileName) {
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.velnor-(\\d+)-[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = ours.match(fileName);
    return match.hasMatch() ? pid_t(match.captured(1).toLongLong()) : 0;
}

bool processGone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

// 0 for a system call that succeeded, else the errno it left.
int failedWith(int result) { return result == 0 ? 0 : errno; }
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

    QByteArray temporary = QFile::encodeName(temporaryTemplate(QFileInfo(hostPath)));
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
    if (!error)
        error = faultFor(WriteStep::Rename);
    if (!error && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return errorFor(error);
    }
    return WriteError::None;
}

int removeStaleTemporaries(const QString &hostFolder) {
    int removed = 0;
    QDirIterator entries(hostFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        const pid_t owner = temporaryOwner(entry.fileName());
        if (owner > 0 && !entry.isSymLink() && processGone(owner) && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

WriteError AppendFile::open(const QString &hostPath, bool emptied) {
    close();
    const QByteArray path = QFile::encodeName(hostPath);
    struct stat old {};
    if (::stat(path.constData(), &old) == 0 && !(old.st_mode & S_IWUSR))
        return WriteError::ReadOnly;
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (emptied ? O_TRUNC : 0), 0666);
    if (fd < 0)
        return errorFor(errno);
    fd_ = fd;
    return WriteError::None;
}

WriteError AppendFile::append(const QByteArray &bytes) {
    if (fd_ < 0)
        return WriteError::Other;
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    const int error = end < 0 ? errno : writeAll(fd_, bytes);
    if (!error)
        return WriteError::None;
    if (end >= 0 && ::ftruncate(fd_, end) != 0) {
        // The part that went stays at the end: the caller stops adding to this file, and
        // a reader skips a last line without its line end.
    }
    return errorFor(error);
}

WriteError AppendFile::sync() {
    if (fd_ < 0)
        return WriteError::Other;
    int error = faultFor(WriteStep::Flush);
    if (!error)
        error = failedWith(::fsync(fd_));
    return error ? errorFor(error) : WriteError::None;
}

void AppendFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

WriteError replaceFile(const QString &from, const QString &to) {
    int error = faultFor(WriteStep::Rename);
    if (!error)
        error = failedWith(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()));
    return error ? errorFor(error) : WriteError::None;
}

WriteError syncFolder(const QString &hostFolder) {
    const int fd = ::open(QFile::encodeName(hostFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errorFor(errno);
    const int error = failedWith(::fsync(fd));
    ::close(fd);
    return error ? errorFor(error) : WriteError::None;
}

WriteError makeFolder(const QString &hostPath) {
    if (::mkdir(QFile::encodeName(hostPath).constData(), 0777) == 0)
        return WriteError::None;
    return errorFor(errno);
}

}  // namespace platform
