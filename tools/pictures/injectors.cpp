/*
 * Draws the 48 x 96 injector icons: one in each firing-group colour, and a dashed, crossed-out
 * placeholder for a missing fourth cylinder. Both pass through one drawing routine, whose pen
 * style decides between a filled metal plug and nozzle with coil bands and a bare outline.
 */
#include "pictures.h"
#include <QPainter>
#include <QPainterPath>

namespace pictures {

namespace {

const int Width = 48;
const int Height = 96;
const QColor Background(240, 240, 240);
const QColor Metal(120, 120, 120);
const QColor Dark(40, 40, 40);

QColor bodyColour(InjectorColour colour) {
    switch (colour) {
    case InjectorColour::Blue: return QColor(20, 90, 230);
    case InjectorColour::Red: return QColor(220, 30, 30);
    case InjectorColour::Green: return QColor(0, 160, 60);
    case InjectorColour::Yellow: return QColor(240, 200, 0);
    }
    // Reached only for a value outside the four named colours.
    return Qt::gray;
}

// An injector standing upright: plug on top, body in the firing group's colour, nozzle
// below.
void drawInjector(QPainter &p, QColor body, QColor outline, Qt::PenStyle style) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline, 2, style));
    // Dashed outlines get no fill, so the placeholder shows only its shape on the light
    // background.
    p.setBrush(style == Qt::SolidLine ? QBrush(Metal) : QBrush(Qt::NoBrush));
    p.drawRect(QRectF(16, 4, 16, 12));                     // plug
    p.setBrush(body);
    p.drawRoundedRect(QRectF(8, 16, 32, 50), 6, 6);        // body
    if (style == Qt::SolidLine) {
        p.setPen(QPen(body.darker(150), 2));
        // Four bands, at rows 28, 36, 44 and 52, all inside the body's span of rows 16 to 66.
        for (int y = 28; y <= 52; y += 8)
            p.drawLine(QPointF(11, y), QPointF(37, y));    // coil bands
        p.setPen(QPen(outline, 2, style));
    }
    p.setBrush(style == Qt::SolidLine ? QBrush(Metal) : QBrush(Qt::NoBrush));
    QPainterPath nozzle;
    nozzle.moveTo(16, 66);
    nozzle.lineTo(32, 66);
    nozzle.lineTo(27, 86);
    nozzle.lineTo(21, 86);
    nozzle.closeSubpath();
    p.drawPath(nozzle);
}

}  // namespace

QImage injector(InjectorColour colour) {
    QImage image(Width, Height, QImage::Format_RGB888);
    image.fill(Background);
    QPainter p(&image);
    drawInjector(p, bodyColour(colour), Dark, Qt::SolidLine);
    return image;
}

QImage noInjector() {
    // Three-cylinder engines: the fourth place shows a faint outline, crossed out.
    QImage image(Width, Height, QImage::Format_RGB888);
    image.fill(Background);
    QPainter p(&image);
    // A transparent body colour leaves the body unfilled as well, so the whole injector is outline
    // only.
    drawInjector(p, Qt::transparent, QColor(170, 170, 170), Qt::DashLine);
    p.setPen(QPen(QColor(90, 90, 90), 3));
    // The two diagonals run corner to corner across the drawn outline to cross it out.
    p.drawLine(QPointF(6, 14), QPointF(42, 88));
    p.drawLine(QPointF(42, 14), QPointF(6, 88));
    return image;
}

}  // namespace pictures
