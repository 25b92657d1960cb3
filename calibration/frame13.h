#pragma once
#include "calibration/mappointfiles.h"
#include "calibration/mapview.h"
#include "calibration/roadrecording.h"
#include "link/frameengine.h"
#include "ui/controls.h"
#include "ui/page.h"

class PictureBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The road calibration page with its map view: while the fitter drives, every second
// short frame inside the speed window adds the operating point (MAP, petrol time) to
// the petrol or the gas map; afterwards the arrows turn and shift the gas line until the
// gas map lies on the petrol map, and the exit takes the edited multiplier and offset.
// YOL AYARI opens it (opener "RoadCalibration").
class Frame13 : public Page {
    Q_OBJECT
public:
    explicit Frame13(Context &ctx);
    void install() override;

    PictureBox *Picture2;  // the map: x grows with MAP, y falls with the petrol time
    ControlArray<QLineEdit> Text25{QStringLiteral("Text25")};  // petrol time, MAP, engine speed
    QComboBox *Combo12;      // the speed window
    QPushButton *Command35;  // recording on and off
    QPushButton *Command51;  // fuel button
    ControlArray<QPushButton> Command45{QStringLiteral("Command45")};  // slope: 0 lowers, 1 raises
    ControlArray<QPushButton> Command47{QStringLiteral("Command47")};  // offset: 0 raises, 1 lowers
    QLineEdit *Text24;       // slope presses
    QLineEdit *Text26;       // offset presses
    QPushButton *Command49;  // load the previous petrol map
    QPushButton *Command50;  // delete the maps
    QPushButton *Command52;  // delete the gas map
    QPushButton *Command66;  // exit

    RoadRecording road;
    MapPointFiles files;
    MapEditor editor;

    // The fuel button's colour as state: light red with the petrol word.
    bool FuelButtonOnPetrol = true;
    void showFuelButton(bool onPetrol);

    void open();                        // Command11
    void speedWindowChosen(int item);   // Combo12
    void recordClicked();               // Command35
    void fuelClicked();                 // Command51
    void slopeArrowClicked(int element);   // Command45
    void offsetArrowClicked(int element);  // Command47
    void grafciz();                     // Timer14's redraw
    void loadPreviousClicked();         // Command49
    void deleteMapsClicked();           // Command50
    void deleteGasMapClicked();         // Command52
    void leave();                       // Command66
    // The program ends with the page open: the page's exit runs, and the user files
    // page opens in save mode only when settings were changed.
    void leaveForProgramEnd();

    // Job 126: the frame's values shown and, while recording, its point kept.
    FrameFlow recordFrame();

private:
    void setArrowsEnabled(bool on);
    // The exit up to the user files page.
    void leavePage();
    // A map point file refused a write: recording and loading stop for this visit, and
    // the fitter is told why, once.
    void recordingStopped();
    // A map point file's fault, said once a visit: a refused write, or a sync the disk
    // did not confirm as the files closed.
    void tellFault();
    // The first arrow press ends the live part: the stream stops, and recording, the fuel
    // switch, loading and deleting wait for the next opening.
    void endLivePart();
    // The exit chain (back to petrol, the channels restored, channel mode left, the
    // stream stopped) posted once a visit: by the first arrow press or by the exit.
    void stopStream();
    void parkCrossHair();
    void moveCrossHair(const QPointF &at);
    void drawPoint(const QPointF &at, const QColor &colour);
    void drawPetrolMap(const MapPoints &points);
    void showPressCounts();

    bool faultTold_ = false;  // this visit's fault has been told
    bool livePart_ = false;   // the stream runs for this visit; no exit chain posted yet
};
