#include "platform/files.h"
#include "platform/installroot.h"
#include <QDir>
#include <QFileInfo>

namespace platform {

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

}  // namespace platform
