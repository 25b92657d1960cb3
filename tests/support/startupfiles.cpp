/*
 * Writes the start-up support files into a test root's system-files folder: byte files through
 * write, white BMP pictures through picture, and one language file per listed name. Each language
 * file is encoded in the code page picked by that language's place in the list. fieldText and
 * languageFile are static, so a test can predict field contents without writing anything.
 */
#include "support/startupfiles.h"
#include "support/temproot.h"
#include <QDir>
#include <QFile>
#include <QImage>

namespace {
// mkpath makes any missing parent folders first, and Truncate makes a rewrite replace an earlier
// file rather than extend it.
void write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

void picture(const QString &path, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(path, "BMP");
}

// Languages 3 and 4 are written in their own scripts.
QString script(const QString &language) {
    if (language == QLatin1String("Russkiy"))
        return QStringLiteral("Выход");
    if (language == QLatin1String("Ellinika"))
        return QStringLiteral("Έξοδος");
    return language;
}
}  // namespace

// For most names the name itself is the word, e.g. ("English", 7) gives "English 7".
QString StartupFiles::fieldText(const QString &language, int n) {
    return QStringLiteral("%1 %2").arg(script(language)).arg(n);
}

QByteArray StartupFiles::languageFile(const QString &language, int count, platform::CodePage codePage) {
    QByteArray bytes;
    for (int n = 1; n <= count; ++n) {
        // Field 106 alone is written bare as 007, without quotes; every other field is fieldText
        // in double quotes.
        const QString field = n == 106 ? QStringLiteral("007")
                                       : QLatin1Char('"') + fieldText(language, n) + QLatin1Char('"');
        bytes += platform::encode(field, codePage);
        // Four fields go on each line, e.g. count 248 gives 62 lines, with field 248 closing the
        // last one with CRLF.
        bytes += n % 4 == 0 ? "\r\n" : ",";
    }
    // This extra CRLF leaves an empty line at the end of the file.
    return bytes + "\r\n";
}

QByteArray StartupFiles::faultFile(const QString &prefix, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QStringLiteral("\"%1 fault %2\"\r\n").arg(prefix).arg(i).toLatin1();
    return bytes;
}

void StartupFiles::writeTo(const TempRoot &root) const {
    write(root.systemFile(QStringLiteral("helpind.HLS")), helpIndicator);
    QByteArray list;
    for (const QString &name : languages)
        list += name.toLatin1() + "\r\n";
    // The list holds one name per line and is closed by an EOF line.
    write(root.systemFile(QStringLiteral("header.lng")), list + "EOF\r\n");
    write(root.systemFile(QStringLiteral("status.lng")), QByteArray::number(choice) + "\r\n");
    picture(root.systemFile(QStringLiteral("sema4t.bmp")), QSize(40, 30));
    picture(root.systemFile(QStringLiteral("sema4e.bmp")), QSize(50, 20));
    write(root.systemFile(QStringLiteral("arizatr.mil")), faultFile(QStringLiteral("tr"), 64));
    write(root.systemFile(QStringLiteral("arizaen.mil")), faultFile(QStringLiteral("en"), 64));
    write(root.systemFile(QStringLiteral("arizaal.mil")), faultFile(QStringLiteral("al"), 64));
    // Language i is encoded in the code page codePageForLanguage(i) returns, so reordering
    // languages changes their encoding.
    for (int i = 0; i < languages.size(); ++i)
        write(root.systemFile(languages[i] + QStringLiteral(".lng")),
              languageFile(languages[i], 248, platform::codePageForLanguage(i)));
}
