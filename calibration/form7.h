#pragma once
#include "calibration/enrichment.h"
#include "link/frameengine.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/page.h"

class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The enrichment editor: the ECU's 26 enrichment factors (one a ms of petrol time) with
// the speed limits they apply between and their on/off switch, edited in the data
// block; while it shows, the short stream moves a cursor along the curve to the present
// petrol time and, when asked, plots the operating points against engine speed. A
// window of its own, created hidden at start; "harita" opens it (opener
// "EnrichmentEditor"), only for an ECU with the extended data block.
class Form7 : public Page {
    Q_OBJECT
public:
    explicit Form7(Context &ctx);
    void install() override;
    // The opener's button is usable only for an ECU with the extended data block.
    void settingsRead() override;

    PictureBox *Picture1;  // the curve, with the cursor Line4
    PictureBox *Picture2;  // the operating points, with the cross-hair Line3, Line2
    ControlArray<QGroupBox> Frame2{QStringLiteral("Frame2")};  // axes: petrol time, MAP, DeltaP
    QGroupBox *Frame3;       // the entry being edited
    QScrollBar *HScroll1;    // the entry, 0..25
    QScrollBar *VScroll1;    // its new percent, negated: +50 % at the top (-50), -50 % at the bottom
    ControlArray<QLineEdit> Text2{QStringLiteral("Text2")};  // entry, its percent, the new percent
    QPushButton *Command2;   // OK: the new percent into the entry
    QCheckBox *Check2;       // enrichment on
    ControlArray<QLineEdit> Text3{QStringLiteral("Text3")};  // speed limits: lower, upper
    ControlArray<QCheckBox> Check1{QStringLiteral("Check1")};  // plot MAP, plot DeltaP
    QPushButton *Command3;   // plotting on and off
    QPushButton *Command6;   // clears the plot
    QPushButton *Command7;   // fuel button
    ControlArray<QLineEdit> Text1{QStringLiteral("Text1")};  // speed, petrol time, MAP, DeltaP
    QLineEdit *Text4;        // the ECU's present enrichment
    QPushButton *Command1;   // close
    ControlArray<QLabel> Label1{QStringLiteral("Label1")};
    ControlArray<QLabel> Label2{QStringLiteral("Label2")};
    ControlArray<QLabel> Label3{QStringLiteral("Label3")};
    ControlArray<QLabel> Label4{QStringLiteral("Label4")};
    ControlArray<QLabel> Label5{QStringLiteral("Label5")};
    ControlArray<QLabel> Label6{QStringLiteral("Label6")};

    EnrichSettings enrich;     // the table and its speed limits being edited
    int EnrichIndex = 10;
    float EnrichStep = 32768;
    int EnrichDirty = 0;       // the table, a limit or the switch changed
    bool RecordActive = false; // plotting the operating points
    bool FuelButtonOnPetrol = true;
    void showFuelButton(bool onPetrol);

    void open();                   // "harita"; an open editor only comes to the front
    void engraf();                 // the curve drawn afresh
    void entryChosen(int index);   // HScroll1
    void percentChosen(int percent);  // VScroll1
    void okClicked();              // Command2
    void enableClicked();          // Check2
    void plotClicked();            // Command3
    void axisClicked(int item);    // Check1
    void clearPlotClicked();       // Command6
    void fuelClicked();            // Command7
    // Command1 and the window's own close button: false while a limit is refused (the
    // window stays open). A page opened from the menus closes the editor first, so the
    // stream it stops is its own.
    bool closeClicked();

    // Job 127: the live values, the cursor and, while plotting, the operating point.
    FrameFlow cursorFrame();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Says which speed limit (box 0 lower, 1 upper) holds the close and what it takes,
    // and puts the cursor in it.
    void refuseClose(int box, ui::Msg why, const QString &typed);
    void parkLines();

    bool closing_ = false;  // a close waits for the stream: a second one has nothing to add
};
