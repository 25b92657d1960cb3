#pragma once
#include "calibration/autopageview.h"
#include <array>

struct CalibrationState;

// The six-step strip of the automatic calibration page, Frame10(0..5): a second
// arrangement of the steps with hint pictures of the electrical loads. Nothing in the
// tool selects it (the page hides it and runs the four panels); it is kept as the page
// defines it.
struct StepStripView {
    std::array<PanelLook, 6> panels{};      // Frame10(i): Done when light green
    std::array<bool, 6> done{};             // Label9(i) "OK"
    std::array<bool, 3> buttonsEnabled{};   // Command33(0..2)
    // Image3(0), Image3(1), Image3(2) (loads off) and Image4(0), Image4(1) (loads on).
    std::array<bool, 5> hintsShown{};
};

// syselek: after a strip step, the next one from the panels that are done, examined in
// the order 5, 4, 3, 1, 0: its stage, its hint in the status line, the buttons.
// SampleCount is cleared. True when the hint blink (Timer23) starts; with no panel done
// nothing changes.
bool syselek(StepStripView &strip, CalibrationState &cal, AutoPageView &page);

// Timer23's ticks: the hint picture of stages 1, 2, 3, 5 and 6 shows on odd ticks and
// hides on even ones; the thirteenth tick stops the blink with it shown. Other stages
// show no picture.
class HintBlink {
public:
    // One tick; false when it was the last (the timer is disabled).
    bool tick(int calStage, StepStripView &strip);

private:
    int HintBlinkCount = 0;
};
