#pragma once
#include <QPoint>
#include <QString>
#include <array>

struct EcuBlocks;

// The ECU's enrichment table: 26 factors, one for each ms of petrol injection time from
// 0 to 25 ms, applied between two engine speeds and switched on or off as a whole. A
// factor is raw / 32768 (32768 = 1.0, no correction).
inline constexpr int EnrichEntries = 26;
inline constexpr float EnrichRawMin = 16384, EnrichRawMax = 49152;  // -50 % .. +50 %

// Data words of the extended block.
inline constexpr int EnrichEnableWord = 11, EnrichRpmLowWord = 22, EnrichRpmHighWord = 23,
                     EnrichTableWord = 24;
inline constexpr float EnrichOn = 440, EnrichOff = 330;

// A factor's whole percent off 1.0.
int enrichPercent(float raw);
// The raw factor of a whole percent, kept within the table's limits.
float enrichRawOfPercent(int percent);

// The table and its speed limits as the editor holds them.
struct EnrichSettings {
    std::array<float, EnrichEntries> EnrichTable{};
    float EnrichRpmLow = 0;
    float EnrichRpmHigh = 0;
};
EnrichSettings readEnrichWords(const EcuBlocks &blocks);
void writeEnrichWords(const EnrichSettings &settings, EcuBlocks &blocks);
bool enrichEnabled(const EcuBlocks &blocks);

// The curve's points on Picture1: 36 pixels a ms from x 10; a factor of 1.0 at y 52,
// 1.5 at y 2, and y kept within 0..100.
std::array<QPoint, EnrichEntries> enrichCurve(const std::array<float, EnrichEntries> &table);
// The live cursor's x on the same scale.
int enrichCursorX(float petrolTimeMs);

// The close's check of the speed limits typed in Text3(0) (lower) and Text3(1) (upper).
struct EnrichLimits {
    float EnrichRpmLow;   // the values to keep and show: limited, or the old one where
    float EnrichRpmHigh;  // the text was no number
    bool lowRefused = false;
    bool highRefused = false;
};
// An upper limit above 50000 becomes 50000 and one below 200 is refused; a lower limit
// above 8000 becomes 8000 and one below 0 is refused; both are refused when the lower
// is not at least 10 below the upper. A text that is no number is refused and keeps the
// old value.
EnrichLimits checkEnrichLimits(const QString &lowText, const QString &highText, float oldLow,
                               float oldHigh);
