#include "ui/plainprogressbar.h"
#include "ui/colours.h"
#include <QEvent>
#include <QPainter>

PlainProgressBar::PlainProgressBar(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PlainProgressBar::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    value_ = std::clamp(value_, minimum_, maximum_);
    update();
}

void PlainProgressBar::setValue(int value) {
    if (value == value_ || value < minimum_ || value > maximum_)
        return;
    const int before = doneWidth();
    value_ = value;
    const int after = doneWidth();
    // Only the strip between the old and the new end of the bar, and the percentage.
    update(QRect(1 + std::min(before, after), 0, std::abs(after - before) + 1, height()));
    QRect percentage(0, 0, percentageWidth(), height());
    percentage.moveCenter(rect().center());
    update(percentage);
}

// Measuring a text shapes it, which costs more than the rest of a new value: the
// percentage's room is measured once for the bar's font.
int PlainProgressBar::percentageWidth() {
    if (percentageWidth_ < 0)
        percentageWidth_ = fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 8;
    return percentageWidth_;
}

void PlainProgressBar::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        percentageWidth_ = -1;
    QWidget::changeEvent(event);
}

int PlainProgressBar::doneWidth() const {
    const int inside = std::max(0, width() - 2);
    const qint64 span = qint64(maximum_) - minimum_;
    return span > 0 ? int(inside * (qint64(value_) - minimum_) / span) : inside;
}

QString PlainProgressBar::text() const {
    const qint64 span = qint64(maximum_) - minimum_;
    const int percent = span == 0 ? 100 : int((qint64(value_) - minimum_) * 100 / span);
    return QString::number(percent) + QLatin1Char('%');
}

QSize PlainProgressBar::sizeHint() const { return {160, fontMetrics().height() + 8}; }

QSize PlainProgressBar::minimumSizeHint() const { return {40, fontMetrics().height() + 8}; }

QColor PlainProgressBar::readableOn(const QColor &background) const {
    const QColor text = palette().color(QPalette::Text);
    const QColor light = palette().color(QPalette::HighlightedText);
    return colours::contrast(text, background) >= colours::contrast(light, background) ? text : light;
}

void PlainProgressBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect groove = rect();
    const QRect inside = groove.adjusted(1, 1, -1, -1);
    const QRect done(inside.topLeft(), QSize(doneWidth(), inside.height()));
    painter.fillRect(groove, palette().base());
    painter.fillRect(done, palette().highlight());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(groove.adjusted(0, 0, -1, -1));
    // The percentage in the highlight's text colour over the part done, and over the
    // rest in whichever of the two text colours reads better on the groove.
    const QString percentage = text();
    painter.setClipRect(done);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(groove, Qt::AlignCenter, percentage);
    painter.setClipRect(QRect(done.topRight() + QPoint(1, 0), inside.bottomRight()));
    painter.setPen(readableOn(palette().color(QPalette::Base)));
    painter.drawText(groove, Qt::AlignCenter, percentage);
}
