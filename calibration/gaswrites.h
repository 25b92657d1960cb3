#pragma once
#include "link/commands.h"
#include <optional>

struct CalibrationState;

// The one encoder of the gas multiplier and offset that the calibration pages send as
// single commands: GasMultiplierWrite [low, 2Ch, high] and GasOffsetWrite [low, 63h, high].

// Round(multiplier × 16384), halves to even; nothing when that is not a word 0..65535.
std::optional<int> gasMultiplierWord(double multiplier);
// Round(offset × 2000) first, then + 65536 when that is negative (two's complement);
// nothing outside −32768..32767 (about ±16.4 ms) or for a value that is not a number.
std::optional<int> gasOffsetWord(double offsetMs);

// Put the bytes of the next deferred write (GasMultiplierLow/High, GasOffsetLow/High).
// A value without a word changes nothing and gives false.
bool setGasMultiplierBytes(CalibrationState &cal, double multiplier);
bool setGasOffsetBytes(CalibrationState &cal, double offsetMs);

// The commands that carry the bytes set above.
Command gasMultiplierWrite(const CalibrationState &cal);
Command gasOffsetWrite(const CalibrationState &cal);
