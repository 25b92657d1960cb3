#pragma once
#include "calibration/autojobs.h"
#include "calibration/autopageview.h"
#include "calibration/steppanel.h"
#include "calibration/stepstrip.h"
#include "link/frameengine.h"
#include "ui/controls.h"
#include "ui/framepicture.h"
#include "ui/page.h"
#include "ui/plainprogressbar.h"

class Frame11;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The automatic calibration page: the four step panels, the cylinders on gas, the
// sample bar, the status line and BAŞLA / DURDUR, with the six-step strip kept hidden.
// It sits in the calibration pages' panel Frame11, which holds the read-outs, the
// Parameters panel and the exit ÇIKIŞ, and runs the calibration frame, the exit chain
// and the stage restart; the page hands it baslatt and its watchdog reaction.
// OTOMATIK AYAR (Command9) opens it (opener "AutoCalibration"); the stage logic and the
// step jobs work on the page's view (autopageview.h), which paint() puts on the
// controls after every click and every frame a job of the page handled.
class AutoCalibrationPage : public Page {
    Q_OBJECT
public:
    explicit AutoCalibrationPage(Context &ctx);
    void install() override;

    StepPanel *Frame19;  // petrol idle without load
    StepPanel *Frame23;  // gas idle without load
    StepPanel *Frame20;  // petrol idle with load
    StepPanel *Frame24;  // gas idle with load
    QLabel *Label55, *Label61, *Label56, *Label29;  // their "OK" marks
    QLabel *Label60;
    QPushButton *Command43;  // the unloaded stage again
    QPushButton *Command44;  // the loaded stage again
    QLabel *Label39;         // "Enjektörler:"
    ControlArray<QLineEdit> Text22{QStringLiteral("Text22")};
    PlainProgressBar *ProgressBar1;
    QLabel *Label3;          // status line
    QPushButton *Command60;  // BAŞLA
    QPushButton *Command61;  // DURDUR

    // The six-step strip: nothing in the tool selects its first stage, so it stays
    // hidden; syselek and the hint blink are kept as the page defines them.
    ControlArray<QGroupBox> Frame10{QStringLiteral("Frame10")};
    ControlArray<QPushButton> Command33{QStringLiteral("Command33")};
    ControlArray<QLabel> Label9{QStringLiteral("Label9")};
    ControlArray<QLabel> Image3{QStringLiteral("Image3")};
    ControlArray<QLabel> Image4{QStringLiteral("Image4")};

    AutoPageView view;
    StepStripView strip;

    // otomayar: the ECU to petrol and its settings read, the ECU to channel mode, the
    // page cleared and the short stream requested.
    void otomayar();
    // baslatt: the stage in CalStage started. Also job 113's, inside a frame: it then
    // sends its request without letting events run.
    void baslatt(bool insideFrame = false);
    // syselek after a strip step, and the hint blink it starts (Timer23).
    void syselek();

    // Puts the view and the strip on the controls.
    void paint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Origin { Click, Frame };
    AutoJobContext jobContext();
    // What a click or a job left to do: the sends, the deferred gas writes, the
    // read-outs; the frame's end for a job.
    FrameFlow carryOut(const StepEffects &effects, Origin origin);
    void requestStream(Origin origin);
    void startPressed();
    void stopPressed();
    bool linkLost() const;
    bool linkLostTold();
    bool sameEcuAnswers();
    // Inside a frame: false when the gas step waits for the look after a silence.
    bool gasStepMayBegin();
    void stageSelected(bool loaded);
    // The reception watchdog's tick while the short stream is silent; false when the
    // stream is not to be asked for again on this tick.
    bool streamSilent();

    Frame11 *frame11_ = nullptr;

    HintBlink hintBlink_;
    FramePicture picture_;
};
