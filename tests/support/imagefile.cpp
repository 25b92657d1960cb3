/*
 * Writes a type-image file of FileFields lines and returns the bytes the ECU should get.
 */
#include "support/imagefile.h"
#include "settings/numberfile.h"
#include "settings/typeimage.h"
#include <QDir>
#include <QFileInfo>
#include <QStringList>

QByteArray writeImageFile(const QString &path, int badField) {
    QStringList lines;
    QByteArray image;
    for (int i = 0; i < typeimage::FileFields; ++i) {
        const int inGroup = (i - typeimage::LeadFields) % typeimage::GroupFields;
        // Only fields past the lead that lie within each group's first 2 × PageBytes carry bytes;
        // every other field gets 999.
        if (i >= typeimage::LeadFields && inGroup < 2 * typeimage::PageBytes) {
            const int byte = (image.size() * 7 + 3) % 256;
            image.append(char(byte));
            lines << QString::number(byte);
        } else {
            lines << QStringLiteral("999");
        }
    }
    // badField counts from 1, so a badField of 3 replaces lines[2]; 0 leaves the file valid.
    if (badField)
        lines[badField - 1] = QStringLiteral("256");
    QDir().mkpath(QFileInfo(path).path());
    writeLinesAtomically(path, lines);
    return image;
}
