#pragma once
#include <QWidget>
#include <utility>
#include <vector>

class PictureBox;
class QLabel;

// The captions of one axis of a plot, beside its picture box: each caption stands at the
// pixel of the picture its value lies on, wherever the box shows the picture and at
// whatever size. A vertical scale stands at the picture's left with its captions
// right-aligned; a horizontal one below it with its captions centred. A caption that
// would reach past the scale's ends is kept inside them.
class PlotScale : public QWidget {
    Q_OBJECT
public:
    enum class Axis { Vertical, Horizontal };
    PlotScale(PictureBox *picture, Axis axis, QWidget *parent = nullptr);

    // The caption stands at pixel `at` of the picture: a row on a vertical scale, a
    // column on a horizontal one.
    void add(int at, QLabel *caption);
    // A caption added before moves to pixel `at`: a scale whose values change with what
    // the plot shows.
    void moveCaption(QLabel *caption, int at);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();

    PictureBox *picture_;
    Axis axis_;
    std::vector<std::pair<int, QLabel *>> captions_;
};
