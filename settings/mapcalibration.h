#pragma once
#include <QString>

// The MAP sensor calibration's arithmetic, apart from its three presses: the check of
// the two reference pressures the fitter types, and the gain and offset that fit the
// sensor's raw readings at those pressures. The live MAP is raw / 1.68 + 100 mbar.

// The neutral correction: gain 1.0 (16384), offset 0.
inline constexpr float NeutralMapGainRaw = 16384;
inline constexpr float NeutralMapOffsetRaw = 0;

// Which entry box a check refuses (it turns light red), or none.
enum class MapEntryCheck { Accepted, IdleRefused, StoppedRefused };
// The texts of the idle pressure v1 (Text12(1)) and of the engine-stopped pressure v2
// (Text12(2)), in mbar, checked in this order: an idle text that is not a plain
// number, v2 not above v1 (equal pressures can fit no gain) or v1 outside 150..1050
// refuses the idle box; a stopped text that is not a plain number or v2 outside
// 900..1050 refuses the stopped box. Both ends of the ranges are allowed.
struct MapEntries {
    MapEntryCheck check;
    float v1 = 0, v2 = 0;  // when accepted
};
MapEntries checkMapEntries(const QString &idle, const QString &stopped);

enum class MapCalOutcome {
    Done,
    ReadingsTooClose,  // the stopped reading is not 300 counts above the idle one
    GainOutOfRange,    // a gain outside 0.05..3.9 cannot be stored as it is
};

// The outcome and the values to keep: the fitted pair when done, the neutral pair
// otherwise (a fit that failed is never stored, clamped or not).
struct MapCalResult {
    MapCalOutcome outcome;
    float GainRaw;    // MapSensorGainRaw: gain x 16384
    float OffsetRaw;  // MapSensorOffsetRaw: raw counts, + 65536 when negative
};
// v1, v2 the accepted reference pressures; r1, r2 the raw readings at idle and with the
// engine stopped. 350/1000 mbar read as 400/1500 give 16265 and 65513.
MapCalResult computeMapCalibration(float v1, float v2, float r1, float r2);
