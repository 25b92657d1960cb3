#pragma once

// Live values into frame bytes: the inverse of the tool's decoding. Each function
// picks a raw value that decodes back to the value asked for; where the raw scale is
// coarser than the displayed one the nearest decodable value is taken instead.
// Word results are 16 bits: low byte first on the wire.
namespace ecusim {

// Period for an engine speed: decodes to Round(rpm) exactly from 76 to 1935 rpm (above,
// not every speed has a period and the nearest one that does is used). 75 rpm or less
// gives 50000, which the tool shows as "C.OFF".
int rpmPeriod(double rpm);
// Injection time: ms x 2000, exact to the two decimals shown.
int timeWord(double ms);
// MAP: a 12-bit reading with a 4-bit fraction, ((16 x hi + lo / 16) / 1.68 + 100) mbar;
// exact for whole mbar from 100 to 2538.
int mapWord(double mbar);
// P1: mbar x 1.692; exact for whole mbar.
int p1Word(double mbar);
// Temperatures: the byte whose table value, rounded to 0.1 °C, lies nearest (the
// tables step 0.5 to 2 °C per count); the table depends on the version code.
int coolantByte(double celsius, int versionCode);
int gasTempByte(double celsius, int versionCode);
double coolantCelsius(int raw, int versionCode);   // the tables themselves
double gasTempCelsius(int raw, int versionCode);
// Battery (version codes below 60): 4.468 mV counts, 12 bits with the fraction nibble
// zero; exact to the two decimals shown, up to 18.29 V.
int batteryWord(double volts);
// Enrichment (60 and above): 32768 = 100 %, the value is the deviation from 100 %;
// exact for whole percent from -100 to 100.
int enrichWord(double percent);
// Fuel-level sensor: (raw - 128) / 24 V, nearest count.
int fuelLevelByte(double volts);
// The gas calibration words the tool writes: multiplier x 16384, offset ms x 2000 as a
// 16-bit two's complement.
double multiplierOfWord(int word);
double offsetMsOfWord(int word);

}  // namespace ecusim
