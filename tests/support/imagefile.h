#pragma once
#include <QByteArray>
#include <QString>

// A type-image file whose sent bytes are (k * 7 + 3) mod 256 for the k-th sent byte; the
// fields that are not sent hold 999, and field badField (1-based, 0 none) holds 256.
// Returns the image as the ECU must get it.
QByteArray writeImageFile(const QString &path, int badField = 0);
