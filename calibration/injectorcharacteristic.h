#pragma once
#include <QPointF>
#include <QString>
#include <array>
#include <optional>

struct EcuBlocks;

// The gas injector's characteristic as a two-segment line of gas time over petrol time T
// (ms): below the knee gas time = Qgas + Mgas x T, above it gas time = T + Dgas; with the
// injector's peak time, pressure value and voltage.
struct InjectorValues {
    float Tpeak = 0;   // peak time, ms, less 3.45 ms
    float Dgas = 0;    // ms
    float Mgas = 0;    // slope below the knee
    float Qgas = 0;    // gas time at petrol time 0, ms
    float DeltaP = 0;  // ms per 100 mbar
    float Volt = 0;    // V
};

// A characteristic in block units: the three pairs of configuration positions as one
// value each (256 x high + low) and the slope and minimum gas time words.
struct InjectorBlockRow {
    int peak;      // positions 31/32
    int dgas;      // positions 43/44
    int mgas;      // word 15
    int qgas;      // word 16
    int deltaP;    // positions 45/46
    int voltCal;   // positions 33/34 (b x 599496)
    int voltage;   // positions 35/36 (a x 65536)
};
// The seven built-in characteristics, items 0..6 of the preset list.
extern const std::array<InjectorBlockRow, 7> CharacteristicPresets;
InjectorValues injectorValuesOf(const InjectorBlockRow &row);

// The line as drawn on the 400 x 400 plot: 20 units a ms on both axes, y = 400 - 20 x gas
// time. `values` come back rounded as the boxes show them (Mgas and DeltaP to 3
// decimals, the others to 2).
struct CharacteristicLine {
    QPointF start;       // (0, 400 - 20 Qgas)
    QPointF knee;        // where the segments meet; at x 0 when Mgas is exactly 1
    QPointF end;         // the upper segment at petrol time 20 ms
    float KneeGasTime;   // ms, 2 decimals
};
CharacteristicLine characteristicLine(InjectorValues &values);

// The values "+" (element 0) and "-" (element 1) step: Option1(0..3, 5, 6).
void stepInjectorValue(InjectorValues &values, int option, int element);

// The 13 numbers of the custom injector file, in its line order: positions 31, 32, 43,
// 44, words 15, 16, 17, positions 45, 46, 33, 34, 35, 36.
using CustomInjectorNumbers = std::array<int, 13>;
// The values row of the numbers (word 17, the knee gas time, is drawn afresh).
InjectorBlockRow injectorRowOf(const CustomInjectorNumbers &numbers);

// KAYDET: the values in block units; nothing when one of them does not fit its pair or
// word (a peak time below -3.45 ms, a negative gas time, a voltage beyond the pair).
std::optional<CustomInjectorNumbers> storedInjectorNumbers(const InjectorValues &values,
                                                           float kneeGasTime);
void putInjectorNumbers(const CustomInjectorNumbers &numbers, EcuBlocks &blocks);

// "C:\Program Files\VELNOR\SYSTEM FILES\custom.gpy". Reading accepts the numbers
// separated by line ends or commas; a missing file, fewer than 13 numbers, or one that is
// not a whole number of its range gives nothing.
QString customInjectorPath();
std::optional<CustomInjectorNumbers> readCustomInjectorFile();
// Written whole through a temporary file (its folder made when missing); false on failure.
bool writeCustomInjectorFile(const CustomInjectorNumbers &numbers);

// The window's state: the values, the reference line drawn dotted behind the edited one,
// and the option "+" and "-" step.
class InjectorCharacteristicEditor {
public:
    enum class Choice { Drawn, NoItem, NoCustomFile };
    // Combo1: items 0..6 the presets, 7 the custom file. Drawn when the line was drawn
    // from the item; an unreadable custom file keeps the values and draws nothing.
    Choice choose(int item);
    // Command1(element) with the chosen option; no option chosen steps nothing.
    void step(int element);
    // graf: rounds the values, draws the line; the first drawing after a choice is also
    // the reference line.
    CharacteristicLine draw();

    enum class Stored { Done, DoesNotFit, FileNotWritten };
    // KAYDET: the blocks and the custom file; nothing is stored when a value does not fit
    // its word.
    Stored store(EcuBlocks &blocks);

    InjectorValues values;
    int option = -1;  // the chosen Option1 element, -1 for none
    CharacteristicLine ReferenceLine{};
    CharacteristicLine line{};

private:
    bool ReferencePending = false;
};
