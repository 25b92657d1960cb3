#pragma once
#include <QWidget>

class QLabel;

// The connection diagram window: one picture, loaded at start for the chosen language.
// The user closes it with the window's own close control.
class Form9 : public QWidget {
    Q_OBJECT
public:
    explicit Form9(QWidget *parent = nullptr);

    // false when the file is missing or is no picture.
    bool loadPicture(const QString &hostPath);

    QLabel *Picture1;
};
