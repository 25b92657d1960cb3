#pragma once
#include "settings/stepper.h"
#include <QString>
#include <array>

struct EcuBlocks;

// The driving comfort settings without the page's controls: what the five groups show
// (the formatters tipin, tipout, idlertn, isit, powerturn) and the steps whose rule is
// more than a plain clamp. A step's index is 0 for "+", 1 for "-"; a step moves the
// stored value and what is derived from it, nothing else.

// Option flags of the page.
inline constexpr int SemiGroupFlag = 2, TipInEnableFlag = 6, TipOutEnableFlag = 7,
                     IdleSwitchEnableFlag = 8, ReturnToGasEnableFlag = 12;

// Configuration block positions of one tip correction; the decay step is derived from
// the enrichment and the resolving time.
struct TipPositions {
    int threshold;    // tip-in: DeltaTonP in 0.1 ms; tip-out: DeltaRPM pair, 3 RPM/s per unit
    int enrichment;   // 128 + 1.28 x percent
    int stayTime;     // 0.05 s
    int resolveTime;  // 0.05 s
    int decayStep;
};
inline constexpr TipPositions TipIn{59, 60, 38, 14, 13};
inline constexpr TipPositions TipOut{61, 65, 66, 64, 63};
inline constexpr int IdleSwitchPeriodLow = 67;      // with 68: the switch speed as a period
inline constexpr int IdleSwitchPeriodHighLow = 69;  // with 70: the period of 100 rpm more
inline constexpr int ReturnToGasDelayPos = 71;      // 0.1 s
inline constexpr int PeakTimeCorrectionLow = 29, InjectorPeakTimeLow = 31;
inline constexpr int InjectorVoltageCalLow = 33, InjectorVoltageLow = 35;
inline constexpr int PowerTurnRpmWord = 12, PowerTurnTimeWord = 13;

// A tip correction group: its check box and its four boxes in option order (blank
// while the function is off).
struct TipView {
    bool on;
    std::array<QString, 4> texts;
};
TipView tipInView(const EcuBlocks &blocks);   // Check5, Text8(0..3)
TipView tipOutView(const EcuBlocks &blocks);  // Check6, Text9(0..3)

// The switch to petrol at idle: Check3, Text14(0), Check7, Text14(2).
struct IdleSwitchView {
    bool on;
    QString rpm;       // blank also for a stored period of 0, which names no speed
    bool returnToGas;
    QString delay;
};
IdleSwitchView idleSwitchView(const EcuBlocks &blocks);

// The injector parameters: Check1, Text23(0) peak time in ms, Text23(1) voltage in V.
struct InjectorView {
    int semiGroup;
    QString peakTime;
    QString voltage;
};
InjectorView injectorView(const EcuBlocks &blocks);

// The power turn: Text14(1) petrol time in ms, Text14(3) rpm.
struct PowerTurnView {
    QString time;
    QString rpm;
};
PowerTurnView powerTurnView(const EcuBlocks &blocks);

// |(E - 128) x 42.667 / R| made whole and limited to 255; a resolving time of 0
// resolves at once, the largest step (0 with no enrichment at all).
int decayStep(float enrichment, float resolveTime);

// Enrichment: 1.28 per step, a step beyond 255 or below 1 undone, made whole; then the
// decay step afresh.
void stepTipEnrichment(EcuBlocks &blocks, const TipPositions &group, int index);
// Resolving time: 1 per step; undone when the decay step would fall below 1 ("+") or
// exceed 255 ("-"), and a "-" never reaches 0; then the decay step afresh.
void stepTipResolveTime(EcuBlocks &blocks, const TipPositions &group, int index);
// Tip-out DeltaRPM: 6.666 units per step, kept within 7..1995 (20..5980 RPM/s).
void stepTipOutDeltaRpm(EcuBlocks &blocks, int index);
// Switch speed: 20 rpm per step within 100..3000, stored as a period with the period of
// 100 rpm more beside it. A stored period of 0 starts from 1000 rpm.
void stepIdleSwitchRpm(EcuBlocks &blocks, int index);
// Injector peak time: 0.1 ms per step within 6.0..10.6 ms of the stored time.
void stepInjectorPeakTime(EcuBlocks &blocks, int index);
// Injector voltage: 0.1 V per step within 1.0..8.0 V before the display's 0.6 V, the
// stored value kept within 46000..65535.
void stepInjectorVoltage(EcuBlocks &blocks, int index);

// The page's five pairs, in their option order, each showing its group again on every
// click: Command28 tip-in (Option5), Command32 tip-out (Option10), Command22 idle switch
// (Option7(0), (2)), Command34 injector (Option4), Command72 power turn (Option7(1), (3)).
const StepGroup &tipInSteps();
const StepGroup &tipOutSteps();
const StepGroup &idleSwitchSteps();
const StepGroup &injectorSteps();
const StepGroup &powerTurnSteps();
