/*
 * Holds one control in a wrapper whose size policy and hints are fixed at construction; the
 * constructor reparents the control into it, and each resize stretches the control over the whole
 * place.
 */
#include "ui/controlplace.h"
#include <QResizeEvent>

ControlPlace::ControlPlace(QWidget *control, QWidget *parent)
    : QWidget(parent), control_(control),
      sizeHint_(control->sizeHint().expandedTo(control->minimumSize())),
      minimumSizeHint_(control->minimumSizeHint().expandedTo(control->minimumSize())) {
    // The place's own size never follows the control's text.
    QSizePolicy policy = control->sizePolicy();
    policy.setHeightForWidth(false);
    setSizePolicy(policy);
    setMinimumSize(control->minimumSize());
    control->setParent(this);
}

void ControlPlace::resizeEvent(QResizeEvent *event) {
    control_->setGeometry(QRect(QPoint(0, 0), event->size()));
}
