#include "ui/plainprogressbar.h"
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
    value_ = value;
    update();
}

QString PlainProgressBar::text() const {
    const qint64 span = qint64(maximum_) - minimum_;
    const int percent = span == 0 ? 100 : int((qint64(value_) - minimum_) * 100 / span);
    return QString::number(percent) + QLatin1Char('%');
}

QSize PlainProgressBar::sizeHint() const { return {160, fontMetrics().height() + 8}; }

QSize PlainProgressBar::minimumSizeHint() const { return {40, fontMetrics().height() + 8}; }

void PlainProgressBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect groove = rect();
    painter.fillRect(groove, palette().base());
    const QRect inside = groove.adjusted(1, 1, -1, -1);
    const qint64 span = qint64(maximum_) - minimum_;
    const qint64 done = span > 0 ? inside.width() * (qint64(value_) - minimum_) / span : inside.width();
    painter.fillRect(QRect(inside.topLeft(), QSize(int(done), inside.height())), palette().highlight());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(groove.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(groove, Qt::AlignCenter, text());
}
