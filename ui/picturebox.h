#pragma once
#include <QColor>
#include <QLine>
#include <QPixmap>
#include <QWidget>
#include <map>
#include <vector>

// A picture area drawn in pixel coordinates from its top-left corner: a background
// picture, lines and points drawn over it, and a clear that erases them but keeps the
// background. Line shapes (a plot's cross-hair, a cursor) lie on top and are moved by
// their end points; a clear leaves them where they are.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(int width, int height, QWidget *parent = nullptr);

    // Loads a bitmap as the background (also erasing the lines). A missing or unreadable
    // file leaves the built-in grid as the background; false tells the caller.
    bool loadPicture(const QString &path);
    void showBuiltInGrid();
    // A background made by the page (a plot's own grid), drawn from the corner; it also
    // erases the lines.
    void showBackground(const QPixmap &picture);
    // Name of the background file shown, empty for the built-in grid.
    const QString &backgroundFile() const { return backgroundFile_; }

    void clear();
    void setDrawWidth(int pixels) { drawWidth_ = pixels; }
    int drawWidth() const { return drawWidth_; }
    void drawLine(int x1, int y1, int x2, int y2, const QColor &colour);
    // A trace's segments, with one painter and square ends, which the raster engine
    // draws without stroking a path: a live graph adds a segment on every frame.
    void drawTrace(const std::vector<QLine> &lines, const QColor &colour);
    // One point, as wide as the drawing width.
    void setPoint(int x, int y, const QColor &colour);

    // The line shape of that name moved to line (added at its first move).
    void moveLineShape(const QString &name, const QLine &line, const QColor &colour);
    QLine lineShape(const QString &name) const;

    // Where in the box the picture stands when the box is larger than the picture shown
    // (centred unless told): a plot's scales stand at its left and below it.
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    // The box takes the height its layout gives it and grows no wider than the picture
    // shown at that height: the room a page has to spare goes to its stretches, not into
    // a band beside the picture. (By default the height follows the width.)
    void setWidthFollowsHeight();

    QImage image() const { return canvas_.toImage(); }
    // Where a point of the picture shows in the box, at the size the box has now.
    QPointF shownPoint(const QPointF &picturePoint) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect shownRect() const;  // where the picture shows inside the box
    void drawLines(const std::vector<QLine> &lines, const QPen &pen);
    void updateDrawn(const QRect &drawn);  // that part of the picture, on screen

    QSize pictureSize_;
    QPixmap background_;
    QPixmap canvas_;
    QString backgroundFile_;
    int drawWidth_ = 2;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    bool widthFollowsHeight_ = false;
    struct Shape {
        QLine line;
        QColor colour;
    };
    std::map<QString, Shape> shapes_;
};
