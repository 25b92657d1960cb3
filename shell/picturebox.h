#pragma once
#include <QColor>
#include <QPixmap>
#include <QWidget>

// A picture area drawn in pixel coordinates from its top-left corner: a background
// picture, lines drawn over it, and a clear that erases the lines but keeps the
// background.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(int width, int height, QWidget *parent = nullptr);

    // Loads a bitmap as the background (also erasing the lines). A missing or unreadable
    // file leaves the built-in grid as the background; false tells the caller.
    bool loadPicture(const QString &path);
    void showBuiltInGrid();
    // Name of the background file shown, empty for the built-in grid.
    const QString &backgroundFile() const { return backgroundFile_; }

    void clear();
    void setDrawWidth(int pixels) { drawWidth_ = pixels; }
    int drawWidth() const { return drawWidth_; }
    void drawLine(int x1, int y1, int x2, int y2, const QColor &colour);

    QImage image() const { return canvas_.toImage(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect shownRect() const;  // where the picture shows inside the box

    QSize pictureSize_;
    QPixmap background_;
    QPixmap canvas_;
    QString backgroundFile_;
    int drawWidth_ = 2;
};
