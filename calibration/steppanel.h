#pragma once
#include "calibration/autopageview.h"
#include "ui/framepicture.h"
#include <QGroupBox>

class QLabel;

// A step panel of the automatic calibration page (Frame19, Frame23, Frame20, Frame24):
// its colour tells its step's state, its "OK" mark that the step is done.
//
// A step that starts or ends repaints its panel in a new colour, under a frame: the
// panel is painted from pictures of its four looks, drawn while the page opens
// (prepareLooks), so that it copies its new look instead of having the style draw it,
// and it repaints under its mark and its button by copying.
class StepPanel : public QGroupBox {
public:
    StepPanel(const char *name, const QString &caption, const char *markName);

    QLabel *mark() const { return mark_; }

    static QColor colour(PanelLook look);
    // The panel in its look, with its mark.
    void showLook(PanelLook look, bool done);
    // The pictures of the four looks, drawn while nothing waits for them.
    void prepareLooks();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *mark_;
    FramePicture picture_;
};

// The panel's colour and its mark. The panel paints every pixel of its own, so the
// toolkit paints it apart from the rest of the page; its mark and its button take the
// panel's colours and repaint with it. Painted apart, the panel would be painted again
// under each of them: with its mark due for repaint first, the panel is painted once,
// together with its children. The six-step strip's panels are shown the same way.
void showPanel(QGroupBox *panel, QLabel *mark, const QColor &colour, bool done);
