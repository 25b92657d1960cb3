/*
 * Converts the enrichment settings between the data block's raw words, percent and the page's
 * curve, with raw 32768 as 0 %. The rpm limits and the table are copied word by word. Typed rpm
 * limits are checked against their bounds.
 */
#include "calibration/enrichment.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

using platform::roundHalfEven;

// For example, raw 36045 gives 110.0 − 100 = 10 %.
int enrichPercent(float raw) { return int(roundHalfEven(double(raw) / 32768 * 100 - 100)); }

float enrichRawOfPercent(int percent) {
    // For example, 10 % gives 1.1 × 32768 = 36044.8, which rounds to 36045 and is then kept within
    // EnrichRawMin..EnrichRawMax.
    const float raw = float(roundHalfEven((percent + 100) / 100.0 * 32768));
    return std::clamp(raw, EnrichRawMin, EnrichRawMax);
}

EnrichSettings readEnrichWords(const EcuBlocks &blocks) {
    EnrichSettings s;
    s.EnrichRpmLow = blocks.DataBlock[EnrichRpmLowWord];
    s.EnrichRpmHigh = blocks.DataBlock[EnrichRpmHighWord];
    for (int i = 0; i < EnrichEntries; ++i)
        s.EnrichTable[i] = blocks.DataBlock[EnrichTableWord + i];
    return s;
}

void writeEnrichWords(const EnrichSettings &s, EcuBlocks &blocks) {
    blocks.DataBlock[EnrichRpmLowWord] = s.EnrichRpmLow;
    blocks.DataBlock[EnrichRpmHighWord] = s.EnrichRpmHigh;
    for (int i = 0; i < EnrichEntries; ++i)
        blocks.DataBlock[EnrichTableWord + i] = s.EnrichTable[i];
}

bool enrichEnabled(const EcuBlocks &blocks) { return blocks.DataBlock[EnrichEnableWord] == EnrichOn; }

std::array<QPoint, EnrichEntries> enrichCurve(const std::array<float, EnrichEntries> &table) {
    std::array<QPoint, EnrichEntries> points;
    for (int i = 0; i < EnrichEntries; ++i) {
        const double factor = table[i] / 32768.0;
        // Factor 1.0 is drawn at y 52. Factors of 0.52 and below land at 100 and 1.52 and above at
        // 0, by the clamp. Entries stand 36 px apart, starting at x 10.
        const int y = int(std::clamp(roundHalfEven(152 - 100 * factor), 0.0, 100.0));
        points[i] = QPoint(10 + 36 * i, y);
    }
    return points;
}

// Uses the curve's x scale of one entry per ms, so 2 ms lands on x 82, the x of entry 2.
int enrichCursorX(float petrolTimeMs) { return int(roundHalfEven(36.0 * petrolTimeMs + 10)); }

namespace {
// A typed limit within single precision, or nothing.
std::optional<float> limitOf(const QString &text) {
    const auto value = platform::typedNumber(text);
    if (!value || std::fabs(*value) > FLT_MAX)
        return std::nullopt;
    return float(*value);
}
}  // namespace

EnrichLimits checkEnrichLimits(const QString &lowText, const QString &highText, float oldLow,
                               float oldHigh) {
    EnrichLimits out{oldLow, oldHigh};
    const auto high = limitOf(highText);
    const auto low = limitOf(lowText);
    if (!high) {
        out.highRefused = true;
    } else {
        // The upper limit is capped at 50000 and refused below 200. The cap alone is no refusal.
        out.EnrichRpmHigh = std::min(*high, 50000.0f);
        out.highRefused = *high < 200;
    }
    if (!low) {
        out.lowRefused = true;
    } else {
        out.EnrichRpmLow = std::min(*low, 8000.0f);
        out.lowRefused = *low < 0;
    }
    // The lower limit must lie at least 10 rpm below the upper one.
    if (low && high && out.EnrichRpmLow + 10.0f > out.EnrichRpmHigh)
        out.lowRefused = out.highRefused = true;
    return out;
}
