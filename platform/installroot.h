#pragma once
#include <QString>

// The original tool lives at fixed Windows paths ("C:\VELNOR110\SYSTEM FILES\...",
// "C:\marbestanic1.txt", "C:\Program Files\VELNOR\..."). Here they all live under one
// root folder: VELNOR_ROOT when set, else a per-user folder seeded from the shipped
// support files on first start.
namespace platform {

// The root folder, created (and seeded when new) on first use.
QString installRoot();

// Folder holding the support files we ship (the seed of a new root).
QString shippedSupportDir();

// Maps a Windows-style path ("C:\VELNOR110\SYSTEM FILES\header.lng") to the file
// under the root; a relative name maps into the current folder, and a path already
// under the root to itself. Each component resolves without regard to letter case, an
// exact match first; components that do not exist yet keep the spelling given. ".."
// never leads above the root (or the current folder).
QString hostPath(const QString &windowsPath);

// The support folder, "C:\VELNOR110\SYSTEM FILES\", and the fitter's settings files,
// "C:\VELNOR110\USER FILES\": the only places that spell them.
inline const QString SystemFolder = QStringLiteral("C:\\VELNOR110\\SYSTEM FILES\\");
inline const QString UserFilesFolder = QStringLiteral("C:\\VELNOR110\\USER FILES\\");
// hostPath(SystemFolder + name).
QString systemFile(const QString &name);

// The support file that holds the access code's digest: readable by its owner only.
inline const QString AccessSettingFile = QStringLiteral("access.cfg");

// Copies the shipped support files into "<root>/VELNOR110/SYSTEM FILES" and creates
// "USER FILES" and the type-image folders "K_TK tip" and "TK tip"; files already
// present are left alone. The access setting is made for its owner only from the
// start.
void seedRoot(const QString &root);

}  // namespace platform
