#include "pictures.h"
#include <QPainter>

namespace pictures {

namespace {

QImage blank(int width, int height, QColor background) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(background);
    return image;
}

// Lines drawn as filled rectangles, so they land exactly on their row or column: one
// pixel wide, or two (the row or column and the one before it) where the tool may show
// the picture smaller than its own pixels, down to half, so that no line falls between
// the pixels shown.
void row(QImage &image, int y, QColor colour, int width = 1) {
    QPainter(&image).fillRect(0, y - (width - 1), image.width(), width, colour);
}

void column(QImage &image, int x, QColor colour, int width = 1) {
    QPainter(&image).fillRect(x - (width - 1), 0, width, image.height(), colour);
}

const QColor PaneLine(0, 64, 0);
const QColor PaneZero(0, 128, 0);
const QColor MinorLine(225, 225, 225);
const QColor MajorLine(170, 170, 170);
const QColor ZeroLine(90, 90, 90);

const int PaneWidth = 395;
const int PaneHeight = 306;
const int PaneColumns[] = {104, 203, 303};
// The live graph panes show smaller than their pixels on a 1024 x 700 screen.
const int PaneLineWidth = 2;

}  // namespace

QImage graphGrid() {
    QImage image = blank(PaneWidth, PaneHeight, Qt::black);
    for (int y = 4; y <= 280; y += 23)
        row(image, y, PaneLine, PaneLineWidth);
    for (int x : PaneColumns)
        column(image, x, PaneLine, PaneLineWidth);
    return image;
}

QImage nozzleGraphGrid() {
    // The nozzle trace is 243 - 4 x percent: a line every 7.5 %, from 60 % (row 3) down
    // to -15 % (row 303), with the zero line brighter.
    QImage image = blank(PaneWidth, PaneHeight, Qt::black);
    for (int y = 3; y <= 303; y += 30)
        row(image, y, y == 243 ? PaneZero : PaneLine, PaneLineWidth);
    for (int x : PaneColumns)
        column(image, x, PaneLine, PaneLineWidth);
    return image;
}

QImage enrichmentGrid() {
    // Entries 0..25 ms at x = 10 + 36 i; factors 1.5, 1.25, 1.0, 0.75, 0.5 at rows 2, 27,
    // 52, 77, 102 (the curve itself is clipped to rows 0..100).
    QImage image = blank(920, 106, Qt::white);
    for (int i = 0; i <= 25; ++i)
        column(image, 10 + 36 * i, i % 5 == 0 ? MajorLine : MinorLine);
    for (int y = 2; y <= 102; y += 25)
        row(image, y, y == 52 ? ZeroLine : MajorLine);
    return image;
}

QImage operatingPointGrid() {
    // Engine speed across (100 px a 1000 rpm), petrol time up (13 px a ms from row 353);
    // the same rows carry the MAP scale (500 mbar every 65 px). The strips along the
    // bottom and the left edge hold the full-load marks.
    QImage image = blank(720, 356, Qt::white);
    QPainter(&image).fillRect(0, 332, 720, 10, QColor(250, 246, 220));
    QPainter(&image).fillRect(0, 0, 8, 356, QColor(250, 246, 220));
    for (int x = 50; x < 720; x += 50)
        column(image, x, x % 100 == 0 ? MajorLine : MinorLine);
    for (int ms = 5; ms <= 25; ms += 5)
        row(image, 353 - 13 * ms, MajorLine);
    row(image, 353, ZeroLine);
    return image;
}

}  // namespace pictures
