#pragma once
#include <QString>

struct EcuBlocks;
struct LiveDecodeInputs;
struct LiveValues;

// The lambda and RPM signal settings without the page's controls: the lambda modes,
// the RPM signal, the RPM scaling with its preview factor, and what the page gives the
// decoding of the live frames.

// Option flags of these settings.
inline constexpr int LambdaConnectedFlag = 1;  // OptionFlags
inline constexpr int LambdaOemFlag = 15;       // OptionFlags
inline constexpr int RpmSignalConnectedFlag = 1;  // OptionFlags2
inline constexpr int RpmScaleOnFlag = 2;          // OptionFlags2
inline constexpr int RpmScaleDoubleFlag = 3;      // OptionFlags2

// The lambda options Option8(0) "Bağlı değil", (1) "Bağlı", (2) "OEM".
inline constexpr int LambdaOem = 2;

// State of the page that lives beyond its controls. The live decoding reads it on every
// long frame, whichever page is in view.
struct LambdaPageState {
    int RpmScaleActive = 0;      // any click on Command53 until the panel's exit
    float RpmMultiplier = 1.0f;  // previews the scaling the ECU applies once written
    int LambdaOption = -1;       // the selected Option8 element; none at start
    int MapCalStep = 0;          // the MAP sensor calibration's next press
};

// The option the page selects when it opens: not connected whatever LambdaOem says
// while LambdaConnected is 0.
int lambdaOptionOf(const EcuBlocks &blocks);
// A user's choice of a lambda option: the two flags, SettingsChanged, then the option
// bytes. Only OEM enables the MAP sensor group.
void chooseLambdaOption(EcuBlocks &blocks, LambdaPageState &page, int index);

// A user's choice of Option12: true when the ECU must be told at once (job 133: the
// RPM signal command on two consecutive frames), which only "bağlı" (1) asks for.
bool chooseRpmSignal(EcuBlocks &blocks, int index);

// The three scaling states the two flags describe; Other for flag values the buttons
// do not know (they then change nothing).
enum class RpmScale { Off, Doubled, Halved, Other };
RpmScale rpmScaleOf(const EcuBlocks &blocks);
// A click on Command53(index): 0 "RPM x 2", 1 "RPM / 2". Every click makes the display
// apply the multiplier; a click that moves the state doubles or halves it, sets
// SettingsChanged and packs the option bytes. Returns whether the state moved.
bool clickRpmScale(EcuBlocks &blocks, LambdaPageState &page, int index);
// Opening the page: the multiplier starts at 1.0 and the calibration at its first press.
void openLambdaPage(LambdaPageState &page);
// The panel's exit: the display shows the ECU's own speed again.
void leaveLambdaPage(LambdaPageState &page);

// The page's part of the live decoding: the speed scaling and whether the raw MAP
// reading is kept for the calibration.
void applyLambdaPage(const LambdaPageState &page, LiveDecodeInputs &inputs);

// What the frame engine shows on the page after a long frame.
struct LambdaLiveTexts {
    QString speed;           // Text5: the speed, "C.OFF" or " N.C. "
    bool warningShown;       // Label15(1) with the not-connected warning
    QString sensorVoltage;   // Text12(0): MapSensorMv with OEM chosen, else dashes
};
LambdaLiveTexts lambdaLiveTexts(const LambdaPageState &page, const LiveValues &values);
