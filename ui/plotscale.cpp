/*
 * Keeps each caption of one plot axis beside the picture pixel it was given. Add and moveCaption
 * record the pixel and re-place every caption. Resizing or showing the scale re-places them, and
 * so does moving or resizing the picture box. Placing maps the pixel through the box's shown
 * geometry into this scale's coordinates, then clamps each caption inside the scale.
 */
#include "ui/plotscale.h"
#include "ui/picturebox.h"
#include <QEvent>
#include <QLabel>
#include <algorithm>

PlotScale::PlotScale(PictureBox *picture, Axis axis, QWidget *parent)
    : QWidget(parent), picture_(picture), axis_(axis) {
    // Without this filter, captions would stay put when the box changes the size or spot at which
    // it shows the picture.
    picture_->installEventFilter(this);
    setSizePolicy(axis == Axis::Vertical ? QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred)
                                         : QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
}

void PlotScale::add(int at, QLabel *caption) {
    caption->setParent(this);
    captions_.emplace_back(at, caption);
    // The size hint depends on the widest caption, so the layout must ask again.
    updateGeometry();
    place();
}

void PlotScale::moveCaption(QLabel *caption, int at) {
    for (auto &[where, placed] : captions_)
        if (placed == caption)
            where = at;
    updateGeometry();
    place();
}

QSize PlotScale::sizeHint() const {
    int across = 0;
    for (const auto &[at, caption] : captions_)
        across = std::max(across, axis_ == Axis::Vertical ? caption->sizeHint().width()
                                                          : caption->sizeHint().height());
    // Only the extent across the axis is set, with 4 or 2 pixels of margin; the length along it is
    // left to the layout.
    return axis_ == Axis::Vertical ? QSize(across + 4, 0) : QSize(0, across + 2);
}

bool PlotScale::eventFilter(QObject *watched, QEvent *event) {
    if (watched == picture_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QWidget::eventFilter(watched, event);
}

void PlotScale::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

void PlotScale::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    place();
}

void PlotScale::place() {
    for (const auto &[at, caption] : captions_) {
        caption->adjustSize();
        // The middle of the caption's pixel, as this scale sees it.
        const QPointF pixel = axis_ == Axis::Vertical ? QPointF(0, at + 0.5) : QPointF(at + 0.5, 0);
        // Going through global coordinates works whether or not the scale and the box share a
        // parent. For example, row 100 of a picture shown at half height lands 50 pixels below the
        // shown top.
        const QPoint here = mapFromGlobal(picture_->mapToGlobal(picture_->shownPoint(pixel).toPoint()));
        if (axis_ == Axis::Vertical) {
            // The upper bound never drops below 0, so a caption taller than the scale still gets a
            // valid clamp range and stands at the top.
            const int top = std::clamp(here.y() - caption->height() / 2, 0, std::max(0, height() - caption->height()));
            // Right-aligned with 2 pixels to spare before the picture.
            caption->move(width() - caption->width() - 2, top);
        } else {
            const int left = std::clamp(here.x() - caption->width() / 2, 0, std::max(0, width() - caption->width()));
            caption->move(left, 0);
        }
    }
}
