#pragma once
#include <QString>
#include <QTemporaryDir>

// A fresh install root for one test: VELNOR_ROOT points at it while it lives, seeded
// from the shipped support files unless told otherwise.
class TempRoot {
public:
    explicit TempRoot(bool seed = true);
    ~TempRoot();
    QString path() const { return dir_.path(); }
    // "<root>/VELNOR110/SYSTEM FILES/<name>"
    QString systemFile(const QString &name) const;
    // The lines of a system file (a map file's points); -1 when it cannot be read.
    int systemFileLines(const QString &name) const;
    // Writes ports.txt so that COMn maps to device (others to nothing).
    void mapPorts(const QList<QPair<int, QString>> &ports) const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};
