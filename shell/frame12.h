#pragma once
#include "link/sequences.h"
#include "shell/datalog.h"
#include "shell/graphpanes.h"
#include "ui/controls.h"
#include "ui/page.h"
#include "ui/shownnumbers.h"
#include <QColor>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class PictureBox;
class PlotScale;

// The live data page: the value boxes Text6 with their labels, the four graph panes,
// the fuel button, the data-log button and the exit. VERI DENETLEME opens it (opener
// "LiveData"). The frame engine writes the boxes on every long frame (the live
// display); a double-click on a box puts its value on a graph or takes it off.
class Frame12 : public Page {
    Q_OBJECT
public:
    explicit Frame12(Context &ctx);
    void install() override;
    // The ninth box: the battery below version 60, the ECU's enrichment from 60 when
    // data word 11 says the ECU reports it, else hidden.
    void settingsRead() override;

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
    // The fuel button's switch took the ECU to gas (ChannelModeEnter went out) and no
    // return to petrol has gone out since: the page's exit must reach the ECU.
    bool GasSwitchSent = false;

    // Pane p (1..4): its picture, title, scale label k (1..7 from the top), colour.
    GraphPaneState graphs;
    PictureBox *panePicture(int pane) const;
    QLabel *paneTitle(int pane) const;
    QLabel *paneScaleLabel(int pane, int k) const;
    static QColor paneColour(int pane);

    // The status boxes Text6(6) and Text6(16) with their captions Label23(6) and (16),
    // hidden until the access code was entered.
    void uncoverStatusBoxes();

    // A double-click on Text6(box).
    void valueBoxDoubleClicked(int box);
    // Text6(box) on `ground` (black, or the light red or yellow of its state), its value
    // in its colour (light green, its pane's while on a graph) or the nearest shade of it
    // that reads there.
    void showValueGround(int box, const QColor &ground);

    // The opener (Command16): the ECU to petrol, its settings read once, then the long
    // stream. The exit (Command58): the TESHIS column again, and the stream stopped on the
    // next frames, through petrol when the switch is not on gas.
    void open();
    // ÇIKIŞ. At the program's end, which sends the way back from the car's record
    // anyway, the exit is not judged by its stream's end (link/sequences.h).
    void leave(StreamEnd streamEnd = StreamEnd::Awaited);
    // The fuel button (Command54): the engine to the other fuel between two frames, then
    // the posted job resumes (a data log goes on).
    void fuelSwitchClicked();

    DataLog dataLog;          // KAYDET's log file
    // What the live display last wrote into its number boxes: the value boxes Text6
    // and the injection times page's Text1.
    ShownNumbers shownNumbers;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<PlotScale *, 5> scales_{};  // by pane, 1..4
    bool switchAsked_ = false;  // the fuel button's click waits to post its switch
    void freeFuelButtonUnlessSwitching();
    void setUpPane(int pane);    // title and scale for the pane's channel
    void releasePane(int pane);  // background, line width and blank labels
};
