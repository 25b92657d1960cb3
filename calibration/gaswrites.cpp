/*
 * Encodes the gas multiplier and offset as 16-bit words, stores their high and low bytes in
 * CalibrationState, and builds the three-byte commands from those bytes. The set functions must
 * run before the write functions, which read only the stored bytes.
 */
#include "calibration/gaswrites.h"
#include "calibration/calibrationstate.h"
#include "platform/numbers.h"
#include <cmath>

namespace {

constexpr int MultiplierCode = 0x2C;
constexpr int OffsetCode = 0x63;

// Keeps only the low 8 bits of the rounded value, so each command byte stays within 0..255.
int byteOf(double value) { return int(platform::toWhole(value)) & 0xFF; }

}  // namespace

std::optional<int> gasMultiplierWord(double multiplier) {
    if (!std::isfinite(multiplier))
        return std::nullopt;
    // Example: 1.25 × 16384 = 20480, which setGasMultiplierBytes splits into high 80 and low 0.
    const std::int64_t word = platform::toWhole(multiplier * 16384);
    if (word < 0 || word > 65535)
        return std::nullopt;
    return int(word);
}

std::optional<int> gasOffsetWord(double offsetMs) {
    if (!std::isfinite(offsetMs))
        return std::nullopt;
    // Rounded before the sign is looked at: an offset just below 0 rounds to 0, not to
    // 65536, which would not fit the word.
    const std::int64_t whole = platform::toWhole(offsetMs * 2000);
    if (whole < -32768 || whole > 32767)
        return std::nullopt;
    // Example: −0.5 ms × 2000 = −1000, stored as 64536, that is high 252 and low 24.
    return int(whole < 0 ? whole + 65536 : whole);
}

bool setGasMultiplierBytes(CalibrationState &cal, double multiplier) {
    const auto word = gasMultiplierWord(multiplier);
    if (!word)
        return false;
    cal.GasMultiplierHigh = *word / 256;
    cal.GasMultiplierLow = *word % 256;
    return true;
}

bool setGasOffsetBytes(CalibrationState &cal, double offsetMs) {
    const auto word = gasOffsetWord(offsetMs);
    if (!word)
        return false;
    cal.GasOffsetHigh = *word / 256;
    cal.GasOffsetLow = *word % 256;
    return true;
}

Command gasMultiplierWrite(const CalibrationState &cal) {
    return {byteOf(cal.GasMultiplierLow), MultiplierCode, byteOf(cal.GasMultiplierHigh)};
}

Command gasOffsetWrite(const CalibrationState &cal) {
    return {byteOf(cal.GasOffsetLow), OffsetCode, byteOf(cal.GasOffsetHigh)};
}
