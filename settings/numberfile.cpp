#include "settings/numberfile.h"
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

QStringList splitFields(const QString &text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (normal.endsWith(QLatin1Char('\n')))
        normal.chop(1);
    QStringList fields;
    if (normal.isEmpty())
        return fields;
    for (const QString &line : normal.split(QLatin1Char('\n'))) {
        for (QString field : line.split(QLatin1Char(','))) {
            field = field.trimmed();
            if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) &&
                field.endsWith(QLatin1Char('"')))
                field = field.mid(1, field.size() - 2);
            fields << field;
        }
    }
    return fields;
}

std::optional<QStringList> readFields(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return splitFields(QString::fromLatin1(file.readAll()));
}

std::optional<double> numberField(const QString &field) {
    bool ok = false;
    const double value = QLocale::c().toDouble(field.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool writeLinesAtomically(const QString &path, const QStringList &lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
