/*
 * Maps COM port numbers to device paths: ports.txt in the install root, read on each lookup,
 * overrides a fixed default table, and the lines it cannot use are collected for reporting.
 */
#include "platform/portmap.h"
#include "platform/installroot.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>

namespace platform {

namespace {
struct PortFile {
    std::map<int, QString> devices;  // the first line that names a port holds
    QStringList unreadable;
};

PortFile readPortFile() {
    PortFile ports;
    QFile file(portFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return ports;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression portLine(QStringLiteral("^\\s*COM(\\d+)\\s*=\\s*(.*?)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : text.split(lineEnd)) {
        QString content = line;
        // Everything from '#' on is dropped before matching, so a device path cannot contain '#'.
        const int hash = content.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            content.truncate(hash);
        if (content.trimmed().isEmpty())
            continue;
        const auto match = portLine.match(content);
        const int n = match.hasMatch() ? match.captured(1).toInt() : 0;
        // A line that misses the pattern yields 0, so it is reported like a port outside 1..18, as
        // written with its comment, only trimmed.
        if (n < 1 || n > 18) {
            ports.unreadable << line.trimmed();
            continue;
        }
        // emplace keeps the first line for a port; a later line naming the same port is ignored.
        ports.devices.emplace(n, match.captured(2));
    }
    return ports;
}
}  // namespace

QString portFilePath() { return QDir(installRoot()).filePath(QStringLiteral("ports.txt")); }

QString defaultDeviceForPort(int n) {
    // On-board ports first, then USB adapters (FTDI/PL2303 style, then CDC-ACM).
    if (n >= 1 && n <= 4)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (n >= 5 && n <= 12)
        return QStringLiteral("/dev/ttyUSB%1").arg(n - 5);
    if (n >= 13 && n <= 18)
        return QStringLiteral("/dev/ttyACM%1").arg(n - 13);
    return {};
}

QString deviceForPort(int n) {
    if (n < 1 || n > 18)
        return {};
    // Read on every call, so an edited file takes effect without a restart.
    const PortFile ports = readPortFile();
    const auto named = ports.devices.find(n);
    return named != ports.devices.end() ? named->second : defaultDeviceForPort(n);
}

QStringList unreadablePortLines() { return readPortFile().unreadable; }

}  // namespace platform
