#pragma once
#include "settings/stepper.h"
#include <QString>
#include <optional>

struct EcuBlocks;

// What the vehicle and injectors page does to the blocks and what it shows of them,
// without its controls. The page keeps the blocks' SemiGroupMode (shown in Check10)
// from what these functions return, and marks SettingsChanged on each user edit.

inline constexpr int InjectionDelayLow = 39;    // and 40; HScroll4
inline constexpr int DoubleNozzleTimeLow = 73;  // and 74; HScroll5

// What tipi puts into the lists and the cylinder box. An empty item keeps the list's
// selection (no stored flag or code names one); an empty nozzle item shows no item (the
// stored index is not one of the 50). The semi group follows the stored injection code.
// Showing writes nothing: a flag that disagrees with the code stays as stored until the
// injection type is chosen again.
struct VehicleView {
    std::optional<int> injectionItem;  // Combo8
    int sensorItem = 0;                // Combo9
    std::optional<int> injectorItem;   // Combo7
    std::optional<int> nozzleItem;     // Combo6
    QString cylinders;                 // Text18
    int semiGroup = 0;                 // SemiGroupMode, Check10
};
VehicleView tipiView(const EcuBlocks &blocks);

// A scroll bar and the box beside it. The bar cannot go outside its range; the box
// shows the stored value in ms to 2 decimals (the double-nozzle time shows at most 5).
struct ScrollView {
    int bar = 0;
    QString text;
};
ScrollView injdelayView(const EcuBlocks &blocks);
ScrollView dabilpalsView(const EcuBlocks &blocks);

// The minimum gas time in ms to one decimal (MinGasTimeMs), and the rule of Command70
// that steps it by 0.1 within 0.5..4.0 ms.
double minGasTimeMs(const EcuBlocks &blocks);
const StepRule &minGasTimeStep();

// Choosing an injection type (Combo8 item 0..11): the row's code, the semi/full-group
// rule, and the preset of injector item `injectorItem`. Returns the semi group.
int selectInjectionType(EcuBlocks &blocks, int item, std::optional<int> injectorItem);
// Choosing an injector type (Combo7 item 0 or 1): its flag alone among the injector-type
// flags, its preset and flow constant, the option bytes packed.
void selectInjectorType(EcuBlocks &blocks, int item, int semiGroupMode);
// Choosing a nozzle (Combo6 item 0..49): NozzleIndex and the flow constant.
void selectNozzle(EcuBlocks &blocks, int item);
// Choosing a gas-pressure sensor (Combo9 item 0 or 1): its preset for the ECU's version
// (below 2, or 2 and above) and P1SensorType, the option bytes packed.
void selectPressureSensor(EcuBlocks &blocks, int item);
// Check8(0) ticks the double-nozzle regulator; Check8(1) is "DP TonP", the inverse of
// DpTonPOff. The option bytes are packed.
void setCheck8(EcuBlocks &blocks, int index, bool ticked);

// The injection code as the detection page found it when it opened.
struct InjectionCodeSnapshot {
    float code57 = 0, code58 = 0;
    bool operator==(const InjectionCodeSnapshot &) const = default;
};
InjectionCodeSnapshot injectionCodeSnapshot(const EcuBlocks &blocks);

// The detection page's OK: the semi/full-group rule on the stored code, and the
// injector preset only when a detection of this visit changed the code (and with it the
// semi group) since `atOpening`: a visit without one keeps customised injector values.
struct DetectionOkOutcome {
    int semiGroup = 0;
    bool changed = false;  // the blocks differ: the settings are changed
};
DetectionOkOutcome detectionOk(EcuBlocks &blocks, const InjectionCodeSnapshot &atOpening,
                               std::optional<int> injectorItem);
