#include "tools/ecusim/encoding.h"
#include <algorithm>
#include <cmath>

namespace ecusim {

namespace {
// Halves to the even neighbour, as the tool rounds.
double roundEven(double x) { return std::nearbyint(x); }
double roundTo(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(x * scale) / scale;
}
int clampWord(double x) { return int(std::clamp(roundEven(x), 0.0, 65535.0)); }

// The raw byte whose decoded value (rounded to 0.1) is nearest to the wanted one.
template <typename Table>
int nearestByte(double wanted, Table table) {
    int best = 0;
    double bestError = 1e300;
    for (int x = 0; x <= 255; ++x) {
        const double error = std::abs(roundTo(table(x), 1) - wanted);
        if (error < bestError) {
            best = x;
            bestError = error;
        }
    }
    return best;
}
}  // namespace

int rpmPeriod(double rpm) {
    const int whole = int(roundEven(rpm));
    if (whole <= 75)
        return 50000;
    // Every period in (3750000 / (rpm + 1), 3750000 / rpm] divides down to rpm. The
    // largest candidate divides down to rpm or more, the next one to less: take the
    // nearer of the two.
    const int longer = std::clamp(3750000 / whole, 1, 65535);
    const int shorter = longer + 1;
    const int fromLonger = 3750000 / longer, fromShorter = 3750000 / shorter;
    return fromLonger - whole <= whole - fromShorter ? longer : shorter;
}

int timeWord(double ms) { return clampWord(ms * 2000); }

int mapWord(double mbar) {
    const double reading = std::clamp((mbar - 100) * 1.68, 0.0, 4095.9375);
    // Byte 7 holds the reading's whole sixteens, byte 6 the rest in sixteenths.
    int hi = int(std::floor(reading / 16));
    int lo = int(roundEven((reading - 16.0 * hi) * 16));
    if (lo > 255) {
        lo -= 256;
        ++hi;
    }
    if (hi > 255) {
        hi = 255;
        lo = 255;
    }
    return 256 * hi + lo;
}

int p1Word(double mbar) { return clampWord(mbar * 1.692); }

double coolantCelsius(int x, int versionCode) {
    if (versionCode == 0) {
        if (x <= 132) return 193 - 0.941 * x;
        if (x <= 171) return 153 - 0.632 * x;
        if (x <= 216) return 143 - 0.568 * x;
        if (x <= 240) return 198 - 0.826 * x;
        return 320 - 1.33 * x;
    }
    if (versionCode == 1) {
        if (x <= 56) return 204 - 1.7357 * x;
        if (x <= 99) return 141.4 - 0.621 * x;
        if (x <= 194) return 124.7 - 0.453 * x;
        if (x <= 217) return 145.3 - 0.559 * x;
        if (x <= 235) return 181.2 - 0.728 * x;
        if (x <= 244) return 286.4 - 1.175 * x;
        return 480 - 1.966 * x;
    }
    return x < 172 ? 121.9 - 0.4762 * x : 145.85 - 0.6154 * x;
}

double gasTempCelsius(int x, int versionCode) {
    if (versionCode < 2) {
        if (x <= 131) return 127.7 - 0.5432 * x;
        if (x <= 207) return 113.2 - 0.433 * x;
        if (x <= 247) return 196.86 - 0.8375 * x;
        return 299 - 1.25 * x;
    }
    return x < 155 ? 115.68 - 0.617284 * x : 183.16 - 1.052632 * x;
}

int coolantByte(double celsius, int versionCode) {
    return nearestByte(celsius, [versionCode](int x) { return coolantCelsius(x, versionCode); });
}

int gasTempByte(double celsius, int versionCode) {
    return nearestByte(celsius, [versionCode](int x) { return gasTempCelsius(x, versionCode); });
}

int batteryWord(double volts) {
    const int counts = std::clamp(int(roundEven(volts / 0.004468)), 0, 4095);
    // High byte: counts / 16; low byte: the remainder in its high nibble.
    return 256 * (counts / 16) + 16 * (counts % 16);
}

int enrichWord(double percent) { return clampWord((percent + 100) * 327.68); }

int fuelLevelByte(double volts) {
    return int(std::clamp(roundEven(volts * 24 + 128), 0.0, 255.0));
}

double multiplierOfWord(int word) { return word / 16384.0; }

double offsetMsOfWord(int word) { return (word >= 32768 ? word - 65536 : word) / 2000.0; }

}  // namespace ecusim
