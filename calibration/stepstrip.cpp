#include "calibration/stepstrip.h"
#include "calibration/calibrationstate.h"

namespace {

// One row of syselek: the done panel it answers to and what follows.
struct StripRow {
    int panel;
    int calStage;       // 0: unchanged
    int statusText;
    bool startEnabled;  // BAŞLA; DURDUR is disabled on every row
    int buttons;        // Command33(0 .. buttons - 1) enabled
    bool blink;
};

constexpr std::array<StripRow, 5> Rows{{
    {5, 0, 54, false, 3, false},  // all done
    {4, 206, 15, true, 2, true},
    {3, 205, 16, true, 2, true},
    {1, 203, 58, true, 2, true},
    {0, 202, 17, true, 1, true},
}};

// The hint picture of a stage, as an index of StepStripView::hintsShown.
int hintOf(int calStage) {
    switch (calStage) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return -1;
    }
}

}  // namespace

bool syselek(StepStripView &strip, CalibrationState &cal, AutoPageView &page) {
    for (const StripRow &row : Rows) {
        if (strip.panels[row.panel] != PanelLook::Done)
            continue;
        if (row.calStage != 0)
            cal.CalStage = row.calStage;
        page.status(row.statusText, row.blink ? StatusLook::LightBlue : page.statusLook);
        page.startEnabled = row.startEnabled;
        page.stopEnabled = false;
        for (int i = 0; i < row.buttons; ++i)
            strip.buttonsEnabled[i] = true;
        cal.SampleCount = 0;
        return row.blink;
    }
    return false;
}

bool HintBlink::tick(int calStage, StepStripView &strip) {
    HintBlinkCount += 1;
    strip.hintsShown = {};
    if (const int hint = hintOf(calStage); hint >= 0)
        strip.hintsShown[hint] = HintBlinkCount % 2 == 1;
    if (HintBlinkCount < 13)
        return true;
    HintBlinkCount = 0;
    return false;
}
