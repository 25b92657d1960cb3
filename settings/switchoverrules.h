#pragma once
#include "settings/stepper.h"
#include <QString>

struct EcuBlocks;

// The switchover settings without the page's controls: what each box shows and the
// steps whose rule is more than a plain clamp. A step's index is 0 for "+", 1 for "-".

// Configuration block positions and option flags of the switchover settings.
inline constexpr int SwitchoverTempPos = 0;      // raw regulator temperature; higher is colder
inline constexpr int MinGasPressurePos = 1;
inline constexpr int SwitchoverRpmPeriodLow = 2; // with 3: a period, rpm = 3750000 \ period
inline constexpr int OverlapRevsPos = 6;
inline constexpr int SwitchoverDelayPos = 11;    // 0.1 s
inline constexpr int GasDeadTimePos = 12;        // 0.1 s
inline constexpr int SwitchoverBeepFlag = 13;    // OptionFlags
inline constexpr int SwitchoverConditionFlag = 14;

// watertemp: the threshold in whole °C through the regulator curve of the ECU's version.
QString switchoverTempText(const EcuBlocks &blocks);
// gecrpm: 3750000 \ period, a period of 0 read as 3750 (1000 rpm).
int switchoverRpm(const EcuBlocks &blocks);
QString switchoverRpmText(const EcuBlocks &blocks);
// overdelay: the revolutions as stored, the delay in s.
QString overlapRevsText(const EcuBlocks &blocks);
QString switchoverDelayText(const EcuBlocks &blocks);
// mingas: the pressure as Round(value / 1.05) x 10 mbar, the dead time in s.
QString minGasPressureText(const EcuBlocks &blocks);
QString gasDeadTimeText(const EcuBlocks &blocks);
// sivicik: the language text that names the switchover condition (40 for 1, 41 for 0).
int switchoverConditionTextIndex(const EcuBlocks &blocks);

// "+" lowers the raw value by one (a higher temperature), "-" raises it; a result below
// 211 takes the same step once more. The result is kept within 1..254.
void stepSwitchoverTemp(EcuBlocks &blocks, int index);
// 100 rpm up or down from the speed the stored period stands for, kept within
// 100..3000 rpm, then stored as a period again (2600 "+" stores 1388, which reads 2701).
void stepSwitchoverRpm(EcuBlocks &blocks, int index);
// Either button toggles the condition; the option bytes are packed afresh.
void toggleSwitchoverCondition(EcuBlocks &blocks);

// The page's two pairs: Command36 with Option1(5..9) (temperature, RPM threshold,
// overlap, delay, condition) and Command39 with Option2(0..1) (minimum rail pressure,
// dead time; the pressures are shown again on every click).
const StepGroup &switchoverSteps();
const StepGroup &fallbackSteps();
