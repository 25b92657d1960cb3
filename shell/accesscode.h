#pragma once
#include <QByteArray>
#include <QString>

// The access code of the language and communication page, which uncovers the expert
// rows of the calibration panels and the live data page's status boxes. It is a setting
// of the install root, "access.cfg" in the support folder: one line
// "sha256:<rounds>:<salt, hex>:<digest, hex>", the digest of the code in lower case,
// salted and hashed <rounds> times, so the file never holds the code itself. The file is
// kept readable by its owner only. Neither the code nor what is typed is ever written
// anywhere.
namespace accesscode {

// The setting's file: "access.cfg" of the support folder.
QString settingFile();

// True when `typed`, letter case ignored, is the code the setting at `path` holds. A
// missing or malformed setting matches nothing. The file is made readable by its owner
// only when others could read it.
bool matches(const QString &typed, const QString &path);

// The setting's line for a code (to change the code: write this line into the file).
QString settingLine(const QString &code, const QByteArray &salt, int rounds);

}  // namespace accesscode
