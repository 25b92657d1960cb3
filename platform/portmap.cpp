#include "platform/portmap.h"
#include "platform/installroot.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace platform {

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
    QFile file(QDir(installRoot()).filePath(QStringLiteral("ports.txt")));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        static const QRegularExpression line(QStringLiteral("^\\s*COM(\\d+)\\s*=\\s*(.*?)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
        while (!file.atEnd()) {
            QString text = QString::fromUtf8(file.readLine());
            const int hash = text.indexOf(QLatin1Char('#'));
            if (hash >= 0)
                text.truncate(hash);
            const auto match = line.match(text);
            if (match.hasMatch() && match.captured(1).toInt() == n)
                return match.captured(2);
        }
    }
    return defaultDeviceForPort(n);
}

}  // namespace platform
