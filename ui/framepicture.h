#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStyleOptionGroupBox>
#include <vector>

class QGroupBox;
class QRegion;

// A frame (a page, a step panel) repainted from pictures of itself.
//
// The style draws a frame at about the same cost whatever part of it is to be
// repainted: it measures and shapes the caption three times and blends a stretched
// picture over the whole inside. A frame repaints under each of its children that does
// not paint every pixel of its own (a status line with a new text, boxes that go, a
// button enabled), and all of it in a new colour. FramePicture keeps what the frame's
// background and the style drew, and repaints a part by copying that part; it draws a
// picture only for a look (size, colours, caption, font, state) it has none of. It
// keeps the pictures of the last few looks, and can draw those of the frame's colours
// ahead, while nothing waits for them.
//
// Only a frame that fills its background with an opaque colour is kept as a picture;
// any other frame is painted by the style as usual.
class FramePicture {
public:
    // looks: how many pictures are kept, the last used first.
    explicit FramePicture(int looks = 1) : looks_(looks) {}

    // The frame's paint event: the region from the picture of its look.
    void paint(QGroupBox &frame, const QStyleOptionGroupBox &option, const QRegion &region);
    // The pictures of the frame, as the option shows it, in each of these back colours
    // (as setBackColour gives them).
    void prepare(QGroupBox &frame, const QStyleOptionGroupBox &option, const std::vector<QColor> &backColours);

private:
    struct Picture {
        QImage image;
        QStyleOptionGroupBox option;
        QFont font;
    };
    const Picture &pictureFor(QGroupBox &frame, const QStyleOptionGroupBox &option);

    int looks_;
    std::vector<Picture> pictures_;  // the last used first
};
