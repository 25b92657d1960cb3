#pragma once
#include "calibration/manualcalibration.h"
#include "calibration/manualcomparison.h"
#include "link/frameengine.h"
#include "ui/controls.h"
#include "ui/page.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollBar;
class Frame11;

// The manual calibration page (opener "ManualCalibration", MANUEL AYAR): the fitter sets
// the gas multiplier and offset by hand with two sliders while the engine runs, each
// change goes to the ECU on the next frames, and the live comparison shows how far the
// petrol time on gas lies from the petrol line.
class Frame30 : public Page {
    Q_OBJECT
public:
    explicit Frame30(Context &ctx);
    void install() override;

    QScrollBar *HScroll1;  // multiplier x 100
    QScrollBar *HScroll2;  // offset x 100
    ControlArray<QLabel> Label2{QStringLiteral("Label2")};       // 1..4: the sliders' ends
    ControlArray<QLineEdit> Text17{QStringLiteral("Text17")};    // 0 multiplier, 1 gas time, percent

    // Command10.
    void open();

    const ManualCalibration &manual() const { return manual_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void firstWrite();  // Timer2's tick
    void multiplierMoved(int value);
    void offsetMoved(int value);
    // Job 26: the live comparison against the petrol line.
    FrameFlow showComparison();
    // Jobs 14 and 15: the next waiting write, one a frame, multiplier first.
    FrameFlow sendNextWrite();
    // Text20(2) lost the focus: the typed reference petrol time.
    void referenceTimeTyped();
    // Whether a slider's move may go to the car; if not, the sliders are put back.
    bool moveMayBeWritten();
    // Whether the page's writes may go to the ECU that answers; the page has closed when
    // not.
    bool sameEcuBeforeWriting();
    // A change waits for its frame: the page's job becomes the write job.
    void postWrites();
    void setSliders(const ManualSliders &sliders);
    void shapeForFirmware(GasModel model);
    void showPercents();

    QGridLayout *offsetHalf_;  // the offset slider with its end labels
    Frame11 *panel_ = nullptr;  // the calibration pages' panel this page sits in
    ManualCalibration manual_;
    ManualComparison comparison_;
    int ManualSliderGuard = 0;
    bool looking_ = false;  // the look after a silence runs
};
