#include "settings/userfiles.h"
#include "platform/installroot.h"
#include <QDir>
#include <QFileInfo>

namespace {

// The entry of dir that equals name regardless of case, an exact match first.
std::optional<QString> matchingEntry(const QString &dir, const QString &name,
                                     const QStringList &filters = {}) {
    const QStringList entries =
        QDir(dir).entryList(filters, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (entries.contains(name))
        return name;
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return std::nullopt;
}
}  // namespace

bool isAcceptableName(const QString &name) {
    // A name with a dot first is hidden from every listing (".", ".." among them).
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

std::optional<NameLevel> firstUnacceptable(const UserFileNames &names) {
    if (!isAcceptableName(names.level1))
        return NameLevel::Level1;
    if (!isAcceptableName(names.level2))
        return NameLevel::Level2;
    if (!isAcceptableName(names.level3))
        return NameLevel::Level3;
    if (!isAcceptableName(names.file))
        return NameLevel::File;
    return std::nullopt;
}

QString settingsExtension(int semiEcu) {
    return semiEcu ? QStringLiteral(".qqq") : QStringLiteral(".clb");
}

QString userFilesFolder(const QStringList &levels) {
    QString path = platform::UserFilesFolder.chopped(1);  // without its closing separator
    for (const QString &level : levels)
        path += QLatin1Char('\\') + level;
    return platform::hostPath(path);
}

QStringList folderEntries(const QString &folder) {
    if (!platform::insideRoot(folder))
        return {};
    // Hidden entries are the system's and other programs' (a dot first), not the fitter's.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QStringList settingsFileNames(const QString &folder, int semiEcu) {
    QStringList names;
    if (!platform::insideRoot(folder))
        return names;
    const QStringList files = QDir(folder).entryList(
        {QLatin1Char('*') + settingsExtension(semiEcu)}, QDir::Files, QDir::Unsorted);
    for (const QString &file : files)
        names << file.left(file.size() - 4);
    return names;
}

std::optional<QString> makeLevelFolders(const UserFileNames &names, platform::WriteError *why) {
    auto failed = [why](platform::WriteError error) -> std::optional<QString> {
        if (why)
            *why = error;
        return std::nullopt;
    };
    QString folder = userFilesFolder();
    if (!QDir().mkpath(folder))
        return failed(platform::WriteError::Other);
    for (const QString &level : {names.level1, names.level2, names.level3}) {
        const auto existing = matchingEntry(folder, level);
        if (!existing)
            if (const auto error = platform::makeFolder(folder + QLatin1Char('/') + level);
                error != platform::WriteError::None)
                return failed(error);
        folder += QLatin1Char('/') + existing.value_or(level);
        // A link planted in the tree is not followed out of the root.
        if (!platform::insideRoot(folder))
            return failed(platform::WriteError::OutsideRoot);
        if (!QFileInfo(folder).isDir())
            return failed(platform::WriteError::Other);
    }
    return folder;
}

QString saveFilePath(const QString &level3Folder, const QString &fileName, int semiEcu) {
    const QString extension = settingsExtension(semiEcu);
    const QStringList filter{QLatin1Char('*') + extension};
    // A name typed with its extension, then the name with the extension added; either
    // matches a file without regard to letter case, so "CAR" replaces "car.clb".
    auto existing = matchingEntry(level3Folder, fileName, filter);
    if (!existing)
        existing = matchingEntry(level3Folder, fileName + extension, filter);
    if (existing)
        return level3Folder + QLatin1Char('/') + *existing;
    return level3Folder + QLatin1Char('/') + fileName + extension;
}

QString loadFilePath(const QString &level3Folder, const QString &fileName, int semiEcu) {
    const QString name = fileName + settingsExtension(semiEcu);
    return level3Folder + QLatin1Char('/') + matchingEntry(level3Folder, name).value_or(name);
}
