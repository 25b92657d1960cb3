#include "link/livedecode.h"
#include "platform/numbers.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

using platform::roundHalfEven;
using platform::roundRatio;
using platform::toWhole;

namespace {

int word(int lo, int hi) { return 256 * hi + lo; }

template <std::size_t N>
void splitBits(int value, std::array<int, N> &bits, std::size_t count = N) {
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = (value >> i) & 1;
}

// Graph heights are 16-bit; a speed far beyond any engine's would not fit.
int graphHeight(double y) { return int(std::clamp(y, -32768.0, 32767.0)); }

// One straight piece of a sensor curve: for raw values up to `upTo`,
// °C = intercept − slope × raw. Coefficients are exact decimals.
struct CurvePiece {
    int upTo;
    double intercept;
    double slope;
};

// Evaluated exactly in millionths, so a result on a half of the last decimal goes to
// the even neighbour as the rounding rule says, not by the binary fraction's accident.
double curveValue(std::initializer_list<CurvePiece> curve, int raw, int decimals = 1) {
    for (const CurvePiece &piece : curve) {
        if (raw <= piece.upTo) {
            const std::int64_t intercept = std::llround(piece.intercept * 1e6);
            const std::int64_t slope = std::llround(piece.slope * 1e6);
            return roundRatio(intercept - slope * raw, 1000000, decimals);
        }
    }
    return 0;  // the last piece of every curve reaches 255
}

// Byte of the low half of each injector's petrol and gas time (element 0: injector 1).
constexpr int PetrolTimeByte[4] = {2, 24, 28, 32};
constexpr int GasTimeByte[4] = {22, 26, 30, 34};

void copyInjector(LiveFrame &frame, int to, int from) {
    for (const int *base : {PetrolTimeByte, GasTimeByte}) {
        frame.bytes[base[to - 1]] = frame.bytes[base[from - 1]];
        frame.bytes[base[to - 1] + 1] = frame.bytes[base[from - 1] + 1];
    }
}

// Group injection: the ECU reports one time per group; the others repeat it.
void fillGroups(LiveFrame &frame, int groupFill) {
    switch (groupFill) {
    case 1: copyInjector(frame, 2, 1); copyInjector(frame, 3, 1); copyInjector(frame, 4, 1); break;
    case 2: copyInjector(frame, 2, 1); copyInjector(frame, 4, 3); break;
    case 4: copyInjector(frame, 3, 1); copyInjector(frame, 4, 2); break;
    case 8: copyInjector(frame, 4, 1); copyInjector(frame, 3, 2); break;
    default: break;
    }
}

// The rows of the graph panes, channel by channel: 303 is the zero of every channel but
// the nozzle's, which stands at 243 so that its trace can go below zero.

// 303 − rpm \ 22.
int speedGraphHeight(double rpm) { return graphHeight(303.0 - std::trunc(rpm / 22.0)); }

// Round(303 − 11.5 × t) for a time t given in hundredths of a ms.
int timeGraphHeight(std::int64_t hundredths) {
    return graphHeight(roundRatio(60600 - 23 * hundredths, 200, 0));
}

// Round(303 − 0.154 × mbar) for the MAP and DeltaP channels.
int pressureGraphHeight(std::int64_t mbar) {
    return graphHeight(roundRatio(303000 - 154 * mbar, 1000, 0));
}

// Round(303 − 0.092 × mbar) for P1.
int p1GraphHeight(std::int64_t mbar) { return graphHeight(roundRatio(303000 - 92 * mbar, 1000, 0)); }

// Round(243 − 4 × percent).
int nozzleGraphHeight(double percent) { return graphHeight(roundHalfEven(243.0 - 4.0 * percent, 0)); }

void decodeSpeed(const LiveFrame &frame, const LiveDecodeInputs &in, LiveValues &v) {
    const int rpm = engineRpmFromPeriod(frame.RawRpmPeriodLo(), frame.RawRpmPeriodHi());
    if (in.RpmSignalConnected == 1 && v.EcuStateBits[1] == 0) {
        v.Rpm = RpmReading::NotConnected;
        v.EngineRpm = float(rpm);
    } else if (rpm == 75) {
        v.Rpm = RpmReading::CutOff;
        v.EngineRpm = 75;
        v.LogRecord.Rpm = QStringLiteral("C.OFF");
    } else {
        double scaled = rpm;
        if (in.RpmScaleActive == 1)
            scaled *= in.RpmMultiplier;
        v.Rpm = RpmReading::Speed;
        v.EngineRpm = float(roundHalfEven(scaled, 0));
        v.LogRecord.Rpm = v.EngineRpm;
    }
    v.GraphY[0] = speedGraphHeight(v.EngineRpm);
}

void decodeMap(const LiveFrame &frame, const LiveDecodeInputs &in, LiveValues &v) {
    const int lo = frame.RawMapLo(), hi = frame.MapValue();
    if (in.OemLambda) {
        v.RawMapReading = float(rawMapReading(lo, hi));
        v.MapSensorMv = float(roundRatio(std::int64_t(word(lo, hi)) * 12143, 160000, 0));
    }
    const auto measured = std::int64_t(roundHalfEven(mapMbar(lo, hi), 0));
    const auto p1 = std::int64_t(v.GasPressure);
    v.MapValue = float(measured);
    // Old firmware reads a low MAP unreliably at idle speeds; the estimate from the
    // petrol time stands in for it there, and outside that speed window there is none.
    // Either MAP is drawn on the one scale the panes' captions give; no MAP is no point.
    if (measured <= 160 && in.VersionCode < 2) {
        if (v.EngineRpm > 300 && v.EngineRpm < 1500) {
            const auto estimate = std::int64_t(v.MapEstimate);
            const std::int64_t deltaP = p1 - estimate;
            v.MapUsed = MapSource::Estimate;
            v.MapShown = float(estimate);
            v.DeltaP = float(deltaP);
            v.GraphY[3] = pressureGraphHeight(estimate);
            v.GraphY[5] = pressureGraphHeight(deltaP);
        } else {
            v.MapUsed = MapSource::None;
            v.MapShown = 0;
            v.DeltaP = 0;
            v.GraphY[3].reset();
            v.GraphY[5].reset();
        }
    } else {
        const std::int64_t deltaP = p1 - measured;
        v.MapUsed = MapSource::Measured;
        v.MapShown = float(measured);
        v.DeltaP = float(deltaP);
        v.GraphY[3] = pressureGraphHeight(measured);
        v.GraphY[5] = pressureGraphHeight(deltaP);
    }
    v.LogRecord.Map = v.MapShown;
    v.LogRecord.DeltaP = v.DeltaP;
}

// How much longer the gas injector opens than the petrol one, averaged over six frames.
void decodeNozzle(std::int64_t petrolWord, std::int64_t gasWord, LiveValues &v) {
    double d;
    if (petrolWord == 0 || gasWord == 0 || v.FuelStateBits[5] == 1) {
        d = -15;
        v.Nozzle = NozzleVerdict::Dashes;
    } else {
        // Judged exactly on the words: d ≤ 4 and d ≥ 40 are the verdict's bounds.
        const std::int64_t excess = 100 * (gasWord - petrolWord);
        if (excess <= 4 * petrolWord)
            v.Nozzle = NozzleVerdict::Low;
        else if (excess >= 40 * petrolWord)
            v.Nozzle = NozzleVerdict::High;
        else
            v.Nozzle = NozzleVerdict::Good;
        d = double(excess) / double(petrolWord);
    }
    d = std::clamp(d, -15.0, 60.0);
    if (v.NozzleRingIndex > 5)
        v.NozzleRingIndex = 0;
    v.NozzleRing[v.NozzleRingIndex] = d;
    double sum = 0;
    for (double slot : v.NozzleRing)
        sum += slot;
    v.NozzlePercent = float(roundHalfEven(sum / 6, 0));
    v.NozzleRingIndex += 1;
    v.LogRecord.Nozzle = v.NozzlePercent;
    v.GraphY[10] = nozzleGraphHeight(v.NozzlePercent);
}

}  // namespace

void decodeBatteryOrEnrichment(const LiveFrame &frame, int versionCode, LiveValues &v) {
    if (versionCode >= 60) {
        // 32768 stands for 100 %; the ECU's enrichment is shown as the deviation.
        const int w = word(frame.RawBatteryLo(), frame.RawBatteryHi());
        v.EcuEnrichPercent = float(roundRatio(std::int64_t(w) * 100, 32768, 0) - 100);
        // No battery value comes from this ECU: its log column holds 0, never what a
        // frame decoded as another version's (the search's, before the first read) left.
        v.LogRecord.Battery = 0;
        return;
    }
    const auto nibble = std::int64_t(roundRatio(frame.RawBatteryLo(), 16, 0));
    v.BatteryVoltage = float(roundRatio((16 * frame.RawBatteryHi() + nibble) * 4468, 1000000, 2));
    v.LogRecord.Battery = v.BatteryVoltage;
}

int engineRpmFromPeriod(int periodLo, int periodHi) {
    int period = word(periodLo, periodHi);
    if (period == 0)
        period = 3750;
    return 3750000 / period;
}

double injectionTimeMs(int lo, int hi) { return roundRatio(word(lo, hi), 2000, 2); }

double coolantTemp(int raw, int versionCode, int decimals) {
    if (versionCode == 0)
        return curveValue({{132, 193, 0.941},
                           {171, 153, 0.632},
                           {216, 143, 0.568},
                           {240, 198, 0.826},
                           {255, 320, 1.33}},
                          raw, decimals);
    if (versionCode == 1)
        return curveValue({{56, 204, 1.7357},
                           {99, 141.4, 0.621},
                           {194, 124.7, 0.453},
                           {217, 145.3, 0.559},
                           {235, 181.2, 0.728},
                           {244, 286.4, 1.175},
                           {255, 480, 1.966}},
                          raw, decimals);
    return curveValue({{171, 121.9, 0.4762}, {255, 145.85, 0.6154}}, raw, decimals);
}

double gasTemp(int raw, int versionCode) {
    if (versionCode < 2)
        return curveValue({{131, 127.7, 0.5432},
                           {207, 113.2, 0.433},
                           {247, 196.86, 0.8375},
                           {255, 299, 1.25}},
                          raw);
    return curveValue({{154, 115.68, 0.617284}, {255, 183.16, 1.052632}}, raw);
}

int gasPressureMbar(int lo, int hi) {
    return int(roundRatio(std::int64_t(word(lo, hi)) * 1000, 1692, 0));
}

double rawMapReading(int lo, int hi) { return 16.0 * hi + lo / 16.0; }

// r / 1.68 + 100 with r = word / 16, i.e. word / 26.88 + 100; dividing whole numbers
// keeps an exact half exact for the rounding that follows.
double mapMbar(int lo, int hi) { return 100.0 * word(lo, hi) / 2688.0 + 100.0; }

void decodeLongFrame(const LiveFrame &received, const LiveDecodeInputs &in, LiveValues &v) {
    LiveFrame frame = received;  // the group fill rewrites the copy only

    // Status words and indicator bits.
    v.StatusWordA = word(frame.RawResetCauseLo(), frame.RawResetCauseHi());
    splitBits(v.StatusWordA, v.ResetCauseBits);
    v.StatusWordB = word(frame.RawEcuStateLo(), frame.RawEcuStateHi());
    splitBits(v.StatusWordB, v.EcuStateBits);
    splitBits(frame.RawIndicators(), v.IndicatorBits, 8);

    decodeSpeed(frame, in, v);
    fillGroups(frame, in.GroupFill);
    decodeBatteryOrEnrichment(frame, in.VersionCode, v);

    // Petrol time of injector 1 and the MAP estimate drawn from it.
    const std::int64_t petrolWord = word(frame.RawPetrolTimeLo(), frame.RawPetrolTimeHi());
    const auto petrolHundredths = std::int64_t(roundRatio(petrolWord, 20, 0));
    v.PetrolTime = float(roundRatio(petrolWord, 2000, 2));
    v.LogRecord.PetrolTime = v.PetrolTime;
    const double estimate =
        in.MapEstimateSlope * double(petrolHundredths) / 1000.0 + in.MapEstimateOffset;
    v.MapEstimate = roundHalfEven(std::min(estimate, 1000.0), 0);
    v.GraphY[1] = timeGraphHeight(petrolHundredths);

    // Gas time of injector 1; the petrol bit is still the previous frame's.
    const std::int64_t gasWord = word(frame.bytes[22], frame.bytes[23]);
    const auto gasHundredths = std::int64_t(roundRatio(gasWord, 20, 0));
    v.GasTimeOnPetrol = v.FuelStateBits[5] == 1;
    v.LogRecord.GasTime = v.GasTimeOnPetrol ? 0.0f : float(roundRatio(gasWord, 2000, 2));
    v.GraphY[2] = timeGraphHeight(gasHundredths);

    // All eight times, after the fill.
    for (int k = 0; k < 4; ++k) {
        v.PetrolTimes[k] = float(injectionTimeMs(frame.bytes[PetrolTimeByte[k]],
                                                 frame.bytes[PetrolTimeByte[k] + 1]));
        v.GasTimes[k] = float(injectionTimeMs(frame.bytes[GasTimeByte[k]],
                                              frame.bytes[GasTimeByte[k] + 1]));
    }

    // Temperatures; out-of-range bytes raise the alarms, not a refusal.
    v.LogRecord.Lambda = 0;
    const int coolantRaw = frame.RawCoolant();
    v.CoolantTemp = float(coolantTemp(coolantRaw, in.VersionCode));
    v.LogRecord.Coolant = v.CoolantTemp;
    v.CoolantAlarm = coolantRaw < 30 || coolantRaw > 253;
    const int gasTempRaw = frame.RawGasTemp();
    v.GasTemp = float(gasTemp(gasTempRaw, in.VersionCode));
    v.LogRecord.GasTemp = v.GasTemp;
    v.GasTempAlarm = gasTempRaw < 20 || gasTempRaw > 253;

    // P1.
    const int p1 = gasPressureMbar(frame.RawGasPressureLo(), frame.GasPressure());
    v.GasPressure = float(p1);
    v.LogRecord.P1 = v.GasPressure;
    v.GraphY[4] = p1GraphHeight(p1);
    v.P1Alarm = p1 < 500 || p1 > (in.P1SensorType == 1 ? 4000 : 2500);

    decodeMap(frame, in, v);

    // Fuel level sensor voltage, only for the fuel level page.
    if (in.FuelLevelPageVisible)
        v.FuelLevelVolts = float(roundRatio(frame.RawFuelLevel() - 128, 24, 2));

    splitBits(frame.RawFuelState(), v.FuelStateBits);
    decodeNozzle(petrolWord, gasWord, v);
}

int graphRow(int channel, double value) {
    switch (channel) {
    case 0: return speedGraphHeight(value);
    case 1:
    case 2: return timeGraphHeight(std::llround(value * 100));
    case 3:
    case 5: return pressureGraphHeight(std::llround(value));
    case 4: return p1GraphHeight(std::llround(value));
    case 10: return nozzleGraphHeight(value);
    default: return 0;
    }
}

QString rpmText(const LiveValues &values) {
    switch (values.Rpm) {
    case RpmReading::NotConnected: return QStringLiteral(" N.C. ");
    case RpmReading::CutOff: return QStringLiteral("C.OFF");
    case RpmReading::Speed: break;
    }
    return platform::numberText(values.EngineRpm);
}

int nozzleVerdictTextIndex(NozzleVerdict verdict) {
    switch (verdict) {
    case NozzleVerdict::Low: return 71;
    case NozzleVerdict::Good: return 27;
    case NozzleVerdict::High: return 70;
    case NozzleVerdict::Dashes: break;
    }
    return -1;
}

bool advanceAlarmBlink(LiveValues &values) {
    values.AlarmBlinkCount += 1;
    const bool yellow = values.AlarmBlinkCount >= 5;
    if (values.AlarmBlinkCount > 7)
        values.AlarmBlinkCount = 0;
    return yellow;
}
