#pragma once
#include <QStringList>

class QLineEdit;
class QWidget;

// What the fitter sees of a page, as faults: every shown control of `page` whose text
// or mark cannot be read where it stands, with the two colours (a label on what it
// stands on, a frame's title on its own ground or else on what it stands on, a box's
// text (when it holds any) on its ground, a button's caption on its face as the style paints it, a scroll
// bar's arrows on its buttons, each in the colours of its enabled or disabled state),
// and every greyed caption (a label's, an option's, a button's) too near the colour it
// has enabled for the fitter to tell it greyed.
QStringList unreadable(QWidget *page);
// Every shown control of `page` that lies outside the window or is cut off by it, every
// label narrower than its text, and every control lower than its text and frame need.
QStringList cutOff(QWidget *page);
// The one-line box's text, as a fault, when it is wider than the box shows: the fitter
// would read it cut.
QStringList notWhole(const QLineEdit *box);
