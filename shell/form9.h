#pragma once
#include "ui/page.h"

class QLabel;

// The connection diagram window: one picture, loaded at start for the chosen language
// (opener "ConnectionDiagram"). The user closes it with the window's own close control.
class Form9 : public Page {
    Q_OBJECT
public:
    explicit Form9(Context &ctx);
    void install() override;

    // false when the file is missing or is no picture.
    bool loadPicture(const QString &hostPath);

    QLabel *Picture1;
};
