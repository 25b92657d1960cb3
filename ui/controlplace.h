#pragma once
#include <QWidget>

// A place in a page's layout that one control fills: a status line whose text changes,
// a bar or a row of boxes that comes and goes. The place takes the control's size
// policy and size hints when it is built and keeps them, and the control fills the
// place. Showing, hiding or rewriting the control then moves nothing and lays nothing
// out again: a control in the layout itself makes the page's layouts measure every
// control again (a word-wrapped text is shaped anew for each width tried) each time it
// is shown, and after each new text.
class ControlPlace : public QWidget {
    Q_OBJECT
public:
    explicit ControlPlace(QWidget *control, QWidget *parent = nullptr);

    QSize sizeHint() const override { return sizeHint_; }
    QSize minimumSizeHint() const override { return minimumSizeHint_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *control_;
    QSize sizeHint_;
    QSize minimumSizeHint_;
};
