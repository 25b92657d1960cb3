#pragma once
#include <QString>

struct CalibrationState;
struct EcuBlocks;

// The computations of the automatic calibration. The line fits work their results out
// first and take them only when every one is a number that fits its data word (words
// 18..21, as SAVE stores them); otherwise nothing changes and the result is false, so
// the fitter can run the stage again.

// One-point refit through the unloaded petrol idle point, keeping both slopes:
// PetrolTimeOffset and MapEstimateOffset.
bool denen3(const CalibrationState &cal, EcuBlocks &blocks);

// Two-point fit through the unloaded and loaded petrol idle points: the petrol line
// (its MAP weighted by the speed ratio through RpmEffect) and the inverse line.
// Two measurements that coincide give no line.
bool denen(const CalibrationState &cal, EcuBlocks &blocks);

// Takes a gas step's reference multiplier and offset (clamped to 0.1..3.95 and
// −10..10 ms) as the gas multiplier and offset and puts their write bytes; sets
// OffsetSendPending. The caller clears the keep-alive count and starts the multiplier
// sender. False, with nothing changed, for values that are not numbers.
bool denengaz(CalibrationState &cal, EcuBlocks &blocks);

// The gas pressure guard at the start of a gas step: P1 − MAP is at least 800 mbar.
bool deltakontrol(float gasPressure, float mapValue);

// A value as the calibration pages show it: rounded to `decimals`, halves to even.
QString roundedText(double value, int decimals);
// Ref. TonP and Ref. TonG, the reference point's petrol and gas times, to two decimals.
QString referenceTimeText(float time);
