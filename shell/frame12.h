#pragma once
#include "ui/controls.h"
#include "shell/graphpanes.h"
#include <QColor>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class PictureBox;

// The live data page: the value boxes Text6 with their labels, the four graph panes,
// the fuel button, the data-log button and the exit. The frame engine writes the
// boxes; a double-click on a box puts its value on a graph or takes it off.
class Frame12 : public QWidget {
    Q_OBJECT
public:
    explicit Frame12(QWidget *parent = nullptr);

    ControlArray<QLineEdit> Text6{QStringLiteral("Text6")};     // 0..12, 15, 16
    ControlArray<QLabel> Label23{QStringLiteral("Label23")};    // beside each box
    ControlArray<QLabel> Label25{QStringLiteral("Label25")};    // panes 1 and 3
    ControlArray<QLabel> Label26{QStringLiteral("Label26")};    // panes 2 and 4
    QPushButton *Command54;  // fuel button
    QPushButton *Command67;  // data log
    QPushButton *Command58;  // exit
    PictureBox *Picture1;
    PictureBox *Picture3;
    PictureBox *Picture4;
    PictureBox *Picture5;

    // The fuel button's colour as state: light red with the petrol word, light green
    // with the gas word. Its design colour is the red.
    bool FuelButtonOnPetrol = true;
    void showFuelButton(bool onPetrol, const QString &caption);

    // Pane p (1..4): its picture, title, scale label k (1..7 from the top), colour.
    GraphPaneState graphs;
    PictureBox *panePicture(int pane) const;
    QLabel *paneTitle(int pane) const;
    QLabel *paneScaleLabel(int pane, int k) const;
    static QColor paneColour(int pane);

    // A double-click on Text6(box).
    void valueBoxDoubleClicked(int box);

signals:
    void statusWindowWanted();  // Text6(6) or Text6(16)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpPane(int pane);    // title and scale for the pane's channel
    void releasePane(int pane);  // background, line width and blank labels
};
