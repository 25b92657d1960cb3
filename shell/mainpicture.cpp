#include "shell/mainpicture.h"
#include "ui/colours.h"
#include <QMouseEvent>

MainPicture::MainPicture(QWidget *parent) : QLabel(parent) {
    setObjectName(QStringLiteral("Picture6"));
    // The product's lettering on the design's page colour: the screen carries no
    // picture file of its own.
    setText(QStringLiteral("VELNOR\nLPG & CNG"));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("font-size: 48pt; font-weight: bold; color: %1; background: %2;")
                      .arg(colours::White.name(), colours::PageBlue.name()));
    setCursor(Qt::PointingHandCursor);
}

void MainPicture::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
