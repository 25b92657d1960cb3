#pragma once
#include "platform/files.h"
#include <QString>
#include <QStringList>
#include <optional>

// The fitter's three-level tree under "USER FILES" and the settings files in it.

// A folder or file name the tree accepts: not empty, no separator and no control
// character, so nothing is read or made outside the tree, and no dot first (".", ".."
// and the hidden names the page's lists never show).
bool isAcceptableName(const QString &name);

// The four names of a SAVE or LOAD; the first unacceptable one is reported.
struct UserFileNames {
    QString level1, level2, level3, file;
};
enum class NameLevel { Level1, Level2, Level3, File };
std::optional<NameLevel> firstUnacceptable(const UserFileNames &names);

// ".clb", or ".qqq" for semi firmware.
QString settingsExtension(int semiEcu);

// The host folder of "C:\VELNOR110\USER FILES\" and, below it, of the named levels
// (each resolved without regard to letter case). The names must be acceptable.
QString userFilesFolder(const QStringList &levels = {});

// A folder's entries, folders and files alike, in the order the file system gives them
// (its own and its parent entry and hidden entries left out); empty when it cannot be
// listed or lies outside the root.
QStringList folderEntries(const QString &folder);
// The settings files of a folder, names without their extension; hidden ones left out.
QStringList settingsFileNames(const QString &folder, int semiEcu);

// SAVE: makes each level folder that does not exist yet (a differently cased one
// counts as existing); the level-3 folder, or nullopt when one could not be made or a
// link leads it out of the root (and why in *why when asked).
std::optional<QString> makeLevelFolders(const UserFileNames &names, platform::WriteError *why = nullptr);

// SAVE's file: a settings file of the folder whose whole name, or whose name without
// its extension, matches the typed name regardless of letter case is replaced;
// otherwise the typed name gets the extension.
QString saveFilePath(const QString &level3Folder, const QString &fileName, int semiEcu);
// LOAD's file: the typed name with the extension.
QString loadFilePath(const QString &level3Folder, const QString &fileName, int semiEcu);
