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
// The text of a support file, which an editor may have saved as UTF-8: bytes that are
// UTF-8 and not plain ASCII read as UTF-8, all others in the code page. Text of these
// code pages is never UTF-8 by chance: UTF-8 wants each upper-half letter followed by
// one to three signs of 0x80..0xBF, where words go on with letters, blanks or line ends.
QString decodeSupportText(const QByteArray &bytes, CodePage codePage);
// Whether decoded text is sound: no control character but tab, CR and LF, and no
// U+FFFD (a byte the code page leaves undefined). Random bytes and UTF-16 are not.
bool isText(QStringView text);
// Characters the code page cannot hold become '?'.
QByteArray encode(QStringView text, CodePage codePage);

}  // namespace platform
