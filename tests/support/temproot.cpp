/*
 * Makes a temporary install root with SYSTEM FILES and USER FILES folders, optionally seeds it,
 * and points VELNOR_ROOT at it until destruction restores the earlier value.
 */
#include "support/temproot.h"
#include "platform/installroot.h"
#include "settings/numberfile.h"
#include <QDir>
#include <QFile>

// The old value is read before qputenv overwrites it.
TempRoot::TempRoot(bool seed) : previous_(qgetenv("VELNOR_ROOT")) {
    QDir(dir_.path()).mkpath(QStringLiteral("VELNOR110/SYSTEM FILES"));
    QDir(dir_.path()).mkpath(QStringLiteral("VELNOR110/USER FILES"));
    if (seed)
        platform::seedRoot(dir_.path());
    qputenv("VELNOR_ROOT", dir_.path().toLocal8Bit());
}

TempRoot::~TempRoot() {
    // An earlier value that was empty is treated as unset and removed.
    if (previous_.isEmpty())
        qunsetenv("VELNOR_ROOT");
    else
        qputenv("VELNOR_ROOT", previous_);
}

QString TempRoot::systemFile(const QString &name) const {
    return dir_.path() + QStringLiteral("/VELNOR110/SYSTEM FILES/") + name;
}

int TempRoot::systemFileLines(const QString &name) const {
    const auto fields = readFields(systemFile(name));
    return fields ? int(fields->size()) : -1;
}

void TempRoot::mapPorts(const QList<QPair<int, QString>> &ports) const {
    QFile file(dir_.path() + QStringLiteral("/ports.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Always writes COM1 to COM18, one line each; if a number is listed twice, the last entry
    // wins.
    for (int n = 1; n <= 18; ++n) {
        QString device;
        for (const auto &port : ports)
            if (port.first == n)
                device = port.second;
        file.write(QStringLiteral("COM%1=%2\n").arg(n).arg(device).toUtf8());
    }
}
