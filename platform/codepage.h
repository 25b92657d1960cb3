#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

// Support texts are single-byte Windows text.
namespace platform {

enum class CodePage { Win1254, Win1251, Win1253 };

// 1251 (Cyrillic) for language 3, 1253 (Greek) for language 4, 1254 (Turkish) for
// every other language and for the fault text files.
CodePage codePageForLanguage(int langIndex);

QString decode(const QByteArray &bytes, CodePage codePage);
// Whether bytes are text of the code page: no control character but tab, CR and LF,
// and no byte the code page leaves undefined. Random bytes and UTF-16 are not.
bool isText(const QByteArray &bytes, CodePage codePage);
// Characters the code page cannot hold become '?'.
QByteArray encode(QStringView text, CodePage codePage);

}  // namespace platform
