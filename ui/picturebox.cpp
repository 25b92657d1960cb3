#include "ui/picturebox.h"
#include "ui/colours.h"
#include <QFileInfo>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

// Black with dark green grid lines: horizontal every 23 pixels from row 4 to 280,
// vertical at columns 104, 203 and 303. Each line is two pixels wide (its own and the
// one before it): the page may show the picture smaller than its own pixels, down to
// half, and a line of one pixel can fall between the pixels shown.
QPixmap builtInGrid(int width, int height) {
    QPixmap grid(width, height);
    grid.fill(colours::Black);
    QPainter painter(&grid);
    for (int y = 4; y <= 280; y += 23)
        painter.fillRect(0, y - 1, width, 2, colours::GraphGrid);
    for (int x : {104, 203, 303})
        painter.fillRect(x - 1, 0, 2, height, colours::GraphGrid);
    return grid;
}

}  // namespace

PictureBox::PictureBox(int width, int height, QWidget *parent)
    : QWidget(parent), pictureSize_(width, height) {
    // Drawing stays in the picture's own pixels; the box may show it smaller so that the
    // pages fit a 1024 x 700 screen.
    setMinimumSize(width / 2, height / 2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The box paints every pixel of its own, so what is drawn on it repaints the box
    // only, not the page beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
    showBuiltInGrid();
}

QSize PictureBox::sizeHint() const { return pictureSize_; }

bool PictureBox::hasHeightForWidth() const { return !widthFollowsHeight_; }

int PictureBox::heightForWidth(int width) const {
    return width * pictureSize_.height() / pictureSize_.width();
}

void PictureBox::setWidthFollowsHeight() {
    widthFollowsHeight_ = true;
    updateGeometry();
}

void PictureBox::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (!widthFollowsHeight_)
        return;
    const int fits = (height() * pictureSize_.width() + pictureSize_.height() - 1) / pictureSize_.height();
    const int widest = std::max(minimumWidth(), fits);
    if (maximumWidth() != widest)
        setMaximumWidth(widest);
}

QRect PictureBox::shownRect() const {
    const QSize shown = pictureSize_.scaled(size(), Qt::KeepAspectRatio);
    return QStyle::alignedRect(Qt::LeftToRight, alignment_, shown, rect());
}

// The drawing surface is always the picture's own size, whatever size the box has on
// screen: traces land on the same pixels at every window size.
void PictureBox::showBuiltInGrid() {
    background_ = builtInGrid(pictureSize_.width(), pictureSize_.height());
    backgroundFile_.clear();
    clear();
}

bool PictureBox::loadPicture(const QString &path) {
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        showBuiltInGrid();
        return false;
    }
    // Drawn at its own size from the corner, as a picture box shows a bitmap.
    showBackground(QPixmap::fromImage(picture));
    backgroundFile_ = QFileInfo(path).fileName();
    return true;
}

void PictureBox::showBackground(const QPixmap &picture) {
    QPixmap background(pictureSize_);
    background.fill(colours::Black);
    QPainter painter(&background);
    painter.drawPixmap(0, 0, picture);
    painter.end();
    background_ = background;
    backgroundFile_.clear();
    clear();
}

QPointF PictureBox::shownPoint(const QPointF &picturePoint) const {
    const QRect shown = shownRect();
    return QPointF(shown.x() + picturePoint.x() * shown.width() / pictureSize_.width(),
                   shown.y() + picturePoint.y() * shown.height() / pictureSize_.height());
}

void PictureBox::clear() {
    canvas_ = background_.copy();
    update();
}

void PictureBox::drawLine(int x1, int y1, int x2, int y2, const QColor &colour) {
    drawLines({QLine(x1, y1, x2, y2)}, QPen(colour, drawWidth_, Qt::SolidLine, Qt::RoundCap));
}

void PictureBox::drawTrace(const std::vector<QLine> &lines, const QColor &colour) {
    drawLines(lines, QPen(colour, drawWidth_, Qt::SolidLine, Qt::SquareCap));
}

void PictureBox::drawLines(const std::vector<QLine> &lines, const QPen &pen) {
    QPainter painter(&canvas_);
    painter.setPen(pen);
    QRect drawn;
    for (const QLine &line : lines) {
        if (line.p1() == line.p2())
            painter.drawPoint(line.p1());
        else
            painter.drawLine(line);
        drawn |= QRect(line.p1(), line.p2()).normalized();
    }
    painter.end();
    const int pad = drawWidth_ + 1;
    updateDrawn(drawn.adjusted(-pad, -pad, pad, pad));
}

void PictureBox::updateDrawn(const QRect &drawn) {
    const QRect shown = shownRect();
    const double sx = double(shown.width()) / pictureSize_.width();
    const double sy = double(shown.height()) / pictureSize_.height();
    update(QRectF(shown.x() + drawn.x() * sx, shown.y() + drawn.y() * sy,
                  drawn.width() * sx + 2, drawn.height() * sy + 2)
               .toAlignedRect());
}

void PictureBox::setPoint(int x, int y, const QColor &colour) { drawLine(x, y, x, y, colour); }

void PictureBox::moveLineShape(const QString &name, const QLine &line, const QColor &colour) {
    shapes_[name] = {line, colour};
    update();
}

QLine PictureBox::lineShape(const QString &name) const {
    const auto it = shapes_.find(name);
    return it == shapes_.end() ? QLine() : it->second.line;
}

void PictureBox::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const QRect shown = shownRect();
    for (const QRect &margin : QRegion(event->rect()).subtracted(shown))
        painter.fillRect(margin, palette().window());
    if (shown.size() == pictureSize_) {
        const QRect target = event->rect() & shown;
        painter.drawPixmap(target, canvas_, target.translated(-shown.topLeft()));
    } else {
        painter.drawPixmap(shown, canvas_);
    }
    if (shapes_.empty())
        return;
    painter.translate(shown.topLeft());
    painter.scale(double(shown.width()) / pictureSize_.width(),
                  double(shown.height()) / pictureSize_.height());
    for (const auto &[name, shape] : shapes_) {
        if (shape.line.isNull())
            continue;  // parked: a line of no length shows nothing
        // One screen pixel wide at any size: a line scaled thinner comes out pale.
        painter.setPen(QPen(shape.colour, 0));
        painter.drawLine(shape.line);
    }
}
