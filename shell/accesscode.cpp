/*
 * Checks a typed access code against a salted, iterated SHA-256 digest stored as one
 * colon-separated line, and builds such lines. matches reads only the file's first line, up to 512
 * bytes, and checks every field before any hashing is done. digest is shared by matches and
 * settingLine, so a written line and a later check lowercase and hash the code the same way.
 */
#include "shell/accesscode.h"
#include "platform/fieldfile.h"
#include "platform/installroot.h"
#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace accesscode {

namespace {

// Caps the rounds read from the file so that a malformed setting cannot make one check run without
// bound.
constexpr int MaxRounds = 1000000;

QByteArray digest(const QString &code, const QByteArray &salt, int rounds) {
    // The first round hashes the salt plus the lowercased UTF-8 code. Each later round hashes the
    // salt plus the previous digest, so 3 rounds means three SHA-256 calls in all.
    QByteArray d = QCryptographicHash::hash(salt + code.toLower().toUtf8(), QCryptographicHash::Sha256);
    for (int i = 1; i < rounds; ++i)
        d = QCryptographicHash::hash(salt + d, QCryptographicHash::Sha256);
    return d;
}

// Compares every byte, so the time taken tells nothing of where a guess went wrong.
bool sameBytes(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

void keepPrivate(QFile &file) {
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                      QFile::WriteOther;
    // Narrows the permissions only when group or others may read or write; a file already private
    // is left as it is.
    if (file.permissions() & others)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

QString settingFile() { return platform::systemFile(platform::AccessSettingFile); }

bool matches(const QString &typed, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    keepPrivate(file);
    const QStringList fields =
        QString::fromLatin1(platform::withoutByteOrderMark(file.readLine(512))).trimmed().split(QLatin1Char(':'));
    if (fields.size() != 4 || fields[0] != QLatin1String("sha256"))
        return false;
    bool ok = false;
    const int rounds = fields[1].toInt(&ok);
    const QByteArray salt = QByteArray::fromHex(fields[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(fields[3].toLatin1());
    // The setting is rejected when rounds is not a number or lies outside 1..1000000, the salt is
    // empty, or the digest is not 32 bytes long, the size of SHA-256.
    if (!ok || rounds < 1 || rounds > MaxRounds || salt.isEmpty() || expected.size() != 32)
        return false;
    return sameBytes(digest(typed, salt, rounds), expected);
}

QString settingLine(const QString &code, const QByteArray &salt, int rounds) {
    return QStringLiteral("sha256:%1:%2:%3")
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest(code, salt, rounds).toHex()));
}

}  // namespace accesscode
