/*
 * Converts the working calibration values of an EcuBlocks to and from their data-block words.
 * Encoding scales gains by 16384, times by 2000 and the slope by a fixed unit, and makes each
 * result whole. Negative offsets are wrapped into 16-bit form by adding 65536. Decoding reverses
 * the scales, reads the offset words through signedWord and rounds them to 3 decimals. Words 5 and
 * 6 are copied unchanged in both directions.
 */
#include "settings/calibrationwords.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"

namespace {
// The ECU's time and gain scales.
constexpr double GainScale = 16384;
constexpr double TimeScale = 2000;
constexpr double SlopeUnit = 1.526E-6;

double whole(double x) { return double(platform::toWhole(x)); }
double wholeWrapped(double x) {
    const double w = whole(x);
    // Example: an offset of -1.5 ms gives -3000, which is stored as 62536; signedWord(62536) turns
    // it back into -3000.
    return w < 0 ? w + 65536 : w;
}
}  // namespace

void encodeCalibrationWords(EcuBlocks &b) {
    auto &w = b.DataBlock;
    w[0] = float(whole(double(b.RefMultiplier) * GainScale));
    w[1] = float(wholeWrapped(double(b.RefOffset) * TimeScale));
    w[2] = float(wholeWrapped(double(b.RefPetrolTime) * TimeScale));
    w[3] = float(whole(double(b.GasMultiplier) * GainScale));
    w[4] = float(wholeWrapped(double(b.GasOffset) * TimeScale));
    w[5] = b.MapSensorGainRaw;
    w[6] = b.MapSensorOffsetRaw;
    w[18] = float(whole(double(b.PetrolTimeSlope) / SlopeUnit));
    // Zero is stored as 32768, in thousandths: an offset of 0.25 is stored as 33018.
    w[19] = float(whole(double(b.PetrolTimeOffset) * 1000 + 32768));
    w[20] = float(whole(double(b.MapEstimateSlope)));
    w[21] = float(wholeWrapped(double(b.MapEstimateOffset)));
}

void decodeCalibrationWordsFromFile(EcuBlocks &b) {
    const auto &w = b.DataBlock;
    using platform::roundHalfEven;
    b.RefMultiplier = float(roundHalfEven(w[0] / GainScale, 3));
    b.RefOffset = float(roundHalfEven(signedWord(w[1]) / TimeScale, 3));
    b.RefPetrolTime = float(roundHalfEven(signedWord(w[2]) / TimeScale, 3));
    b.GasMultiplier = float(roundHalfEven(w[3] / GainScale, 3));
    b.GasOffset = float(roundHalfEven(signedWord(w[4]) / TimeScale, 3));
    b.MapSensorGainRaw = w[5];
    b.MapSensorOffsetRaw = w[6];
    b.PetrolTimeSlope = float(w[18] * SlopeUnit);
    b.PetrolTimeOffset = float((w[19] - 32768) / 1000.0);
    b.MapEstimateSlope = w[20];
    b.MapEstimateOffset = float(signedWord(w[21]));
}
