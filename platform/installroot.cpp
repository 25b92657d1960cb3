#include "platform/installroot.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace platform {

namespace {
const QString SystemFiles = QStringLiteral("VELNOR110/SYSTEM FILES");
const QString UserFiles = QStringLiteral("VELNOR110/USER FILES");
// Where the type-image load's file dialog opens, by the family of the image.
const QString ImageFolders[] = {QStringLiteral("K_TK tip"), QStringLiteral("TK tip")};

// One component under dir, an exact match first, then one that differs only in case.
QString resolveComponent(const QDir &dir, const QString &name) {
    if (dir.exists(name))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

// A copy that no one else can read at any moment: created with the owner's rights only.
void copyOwnerOnly(const QString &from, const QString &to) {
    QFile source(from);
    QFile copy(to);
    if (source.open(QIODevice::ReadOnly) &&
        copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        copy.write(source.readAll());
}
}  // namespace

QString shippedSupportDir() {
    const QByteArray env = qgetenv("VELNOR_SUPPORT");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral(VELNOR_SUPPORT_DIR);
}

void seedRoot(const QString &root) {
    QDir rootDir(root);
    rootDir.mkpath(SystemFiles);
    rootDir.mkpath(UserFiles);
    for (const QString &folder : ImageFolders)
        rootDir.mkpath(SystemFiles + QLatin1Char('/') + folder);
    const QDir source(shippedSupportDir());
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = source.relativeFilePath(from);
        if (relative.compare(QStringLiteral("README.md"), Qt::CaseInsensitive) == 0)
            continue;
        const QString to = rootDir.filePath(SystemFiles + QLatin1Char('/') + relative);
        if (QFile::exists(to))
            continue;
        QDir().mkpath(QFileInfo(to).path());
        if (relative.compare(AccessSettingFile, Qt::CaseInsensitive) == 0) {
            copyOwnerOnly(from, to);
            continue;
        }
        QFile::copy(from, to);
        QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
    }
}

QString installRoot() {
    // The setting is resolved once per value: saving a settings file changes the
    // current folder, and a relative VELNOR_ROOT must keep meaning the same folder.
    static QByteArray setting;
    static QString root;
    const QByteArray env = qgetenv("VELNOR_ROOT");
    if (root.isEmpty() || env != setting) {
        setting = env;
        root = QDir(env.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                        QStringLiteral("/velnor")
                                  : QString::fromLocal8Bit(env))
                   .absolutePath();
        if (!QDir(root).exists(SystemFiles))
            seedRoot(root);
    }
    return root;
}

QString hostPath(const QString &windowsPath) {
    QString path = windowsPath;
    // A path already mapped maps to itself.
    const QString root = installRoot();
    if (path.startsWith(root + QLatin1Char('/')))
        path = QStringLiteral("C:") + path.mid(root.size());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool hasDrive = path.size() >= 2 && path[1] == QLatin1Char(':');
    if (hasDrive)
        path = path.mid(2);
    // "C:\x" and "\x" live under the root; a relative name lives in the current folder.
    const bool rooted = hasDrive || path.startsWith(QLatin1Char('/'));
    const QString base = rooted ? root : QDir::currentPath();
    QStringList resolved;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // Never above the base: a typed name cannot reach outside the root.
            if (!resolved.isEmpty())
                resolved.removeLast();
            continue;
        }
        const QString parent = resolved.isEmpty() ? base : base + QLatin1Char('/') + resolved.join(QLatin1Char('/'));
        resolved << resolveComponent(QDir(parent), part);
    }
    return resolved.isEmpty() ? base : base + QLatin1Char('/') + resolved.join(QLatin1Char('/'));
}

QString systemFile(const QString &name) { return hostPath(SystemFolder + name); }

}  // namespace platform
