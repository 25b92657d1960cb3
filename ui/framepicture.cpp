/*
 * Repaints an opaque group box by copying parts of stored images of it, so the style does not draw
 * the whole frame for each repaint. paint checks the background first; if it is opaque, it asks
 * pictureFor for the image of the current look. pictureFor either finds a matching entry in
 * pictures_ and moves it to the front, or draws one with draw, inserts it first and drops the last
 * entry once there are more than looks_. prepare runs the same pictureFor for each given back
 * colour ahead of time. A frame without an opaque background clears the store and is painted by
 * the style directly.
 */
#include "ui/framepicture.h"
#include "ui/controls.h"
#include <QGroupBox>
#include <algorithm>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStylePainter>

namespace {

// The stored image is RGB32 with no alpha. So only a frame that fills itself with a fully opaque
// solid colour looks the same when copied from it; a gradient, texture or translucent colour is
// painted directly.
bool opaqueBackground(const QGroupBox &frame) {
    const QBrush &background = frame.palette().brush(frame.backgroundRole());
    return frame.autoFillBackground() && background.style() == Qt::SolidPattern && background.color().alpha() == 255;
}

// Compares the option fields listed here. Font and device pixel ratio are not part of the option,
// so pictureFor compares them itself.
bool sameLook(const QStyleOptionGroupBox &a, const QStyleOptionGroupBox &b) {
    return a.rect == b.rect && a.state == b.state && a.direction == b.direction && a.text == b.text &&
           a.textAlignment == b.textAlignment && a.textColor == b.textColor && a.features == b.features &&
           a.subControls == b.subControls && a.activeSubControls == b.activeSubControls &&
           a.lineWidth == b.lineWidth && a.midLineWidth == b.midLineWidth && a.styleObject == b.styleObject &&
           a.palette == b.palette;
}

// The frame's background and what the style draws on it, as the paint event would put
// them on the screen.
QImage draw(QGroupBox &frame, const QStyleOptionGroupBox &option) {
    // The image is sized in device pixels: a 200x100 frame at ratio 1.5 gives 300x150. Setting the
    // ratio on it lets the style paint in the frame's logical coordinates.
    const qreal ratio = frame.devicePixelRatio();
    QImage picture(frame.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    // The caption measured and drawn at the frame's own resolution.
    picture.setDotsPerMeterX(qRound(frame.logicalDpiX() / 0.0254));
    picture.setDotsPerMeterY(qRound(frame.logicalDpiY() / 0.0254));
    // The fill takes the place of the frame's own background fill. It uses the option's palette
    // rather than the frame's, so the palettes built in prepare give their own colours.
    picture.fill(option.palette.color(frame.backgroundRole()));
    // Passing the frame makes drawComplexControl use the frame's style.
    QStylePainter painter(&picture, &frame);
    painter.setPen(option.palette.color(frame.foregroundRole()));
    painter.setFont(frame.font());
    painter.setLayoutDirection(frame.layoutDirection());
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    return picture;
}

}  // namespace

// Most recently used first. A hit is moved to the front by std::rotate, keeping the others in
// order: [A,B,C] with a hit on C becomes [C,A,B]. The returned reference is good only until
// pictures_ next changes.
const FramePicture::Picture &FramePicture::pictureFor(QGroupBox &frame, const QStyleOptionGroupBox &option) {
    const qreal ratio = frame.devicePixelRatio();
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
        if (it->image.devicePixelRatio() == ratio && it->font == frame.font() && sameLook(it->option, option)) {
            std::rotate(pictures_.begin(), it, it + 1);
            return pictures_.front();
        }
    }
    pictures_.insert(pictures_.begin(), Picture{draw(frame, option), option, frame.font()});
    // With the default looks_ of 1, every new look replaces the single picture kept.
    if (int(pictures_.size()) > looks_)
        pictures_.pop_back();
    return pictures_.front();
}

void FramePicture::paint(QGroupBox &frame, const QStyleOptionGroupBox &option, const QRegion &region) {
    if (!opaqueBackground(frame)) {
        // Emptied so no picture of an earlier look is kept while the frame is painted directly.
        pictures_.clear();
        QStylePainter(&frame).drawComplexControl(QStyle::CC_GroupBox, option);
        return;
    }
    const QImage &picture = pictureFor(frame, option).image;
    QPainter painter(&frame);
    const qreal ratio = picture.devicePixelRatio();
    // Each rectangle of the region is read from its place in device pixels: a part at (10,20) of
    // size 30x5 at ratio 2 is read from (20,40), 60x20.
    for (const QRect &part : region)
        painter.drawImage(part, picture, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
}

// Each colour gets its own option and picture. When there are more colours than looks_, the
// earliest ones prepared are pushed out again.
void FramePicture::prepare(QGroupBox &frame, const QStyleOptionGroupBox &option,
                           const std::vector<QColor> &backColours) {
    if (!opaqueBackground(frame))
        return;
    for (const QColor &colour : backColours) {
        QStyleOptionGroupBox look = option;
        look.palette = withBackColour(option.palette, colour);
        look.textColor = QColor::fromRgba(
            QRgb(frame.style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &look, &frame)));
        pictureFor(frame, look);
    }
}
