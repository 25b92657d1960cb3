#pragma once
#include <QWidget>

// A progress bar painted flat: a framed groove, the part done in the highlight colour
// and the percentage. A bar that advances with the frames must cost little: the
// toolkit's bar repaints at once on every new value (taking everything else that waits
// to be repainted with it, the page beneath it included), and its style paints it
// rounded, shaded and striped, which costs more than the rest of the frame. This one
// repaints with the frame's other changes, only the strip it advanced and its
// percentage, and paints every pixel of its own.
class PlainProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit PlainProgressBar(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    // A value outside the range is ignored, as the toolkit's bar does.
    void setValue(int value);
    int value() const { return value_; }
    // The percentage done, "42%".
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int doneWidth() const;  // pixels of the groove's inside that show the part done
    int percentageWidth();  // the room of the percentage, "100%" at most
    QColor readableOn(const QColor &background) const;

    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
    int percentageWidth_ = -1;
};
