#pragma once
#include "ui/picturebox.h"
#include <QLabel>
#include <QString>
#include <QtGlobal>

// Whether a caption of a plot stands at the pixel of the picture its value lies on, as
// the box shows the picture now: its middle within 2 screen pixels of the pixel's
// middle along its axis (a row for Qt::Vertical, a column for Qt::Horizontal). A caption
// at an end of the picture may stand inside it: the pixel then lies within the caption.
// Empty when it does, else where it stands.
inline QString captionMisplaced(const PictureBox *picture, const QLabel *caption, Qt::Orientation axis, double at,
                                bool atAnEnd = false) {
    const bool vertical = axis == Qt::Vertical;
    const QPointF pixel = picture->shownPoint(vertical ? QPointF(0, at + 0.5) : QPointF(at + 0.5, 0));
    const QPointF middle = QPointF(picture->mapFromGlobal(caption->mapToGlobal(QPoint(0, 0)))) +
                           QPointF(caption->width() / 2.0, caption->height() / 2.0);
    const double off = vertical ? middle.y() - pixel.y() : middle.x() - pixel.x();
    const double allowed = atAnEnd ? (vertical ? caption->height() : caption->width()) / 2.0 : 2.0;
    if (qAbs(off) <= allowed)
        return {};
    return QStringLiteral("\"%1\" stands %2 screen pixels off %3").arg(caption->text()).arg(off).arg(at);
}
