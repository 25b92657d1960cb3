#pragma once
#include "link/liveframe.h"
#include "link/livevalues.h"
#include <QString>

// What a long frame's decoding reads besides the frame itself.
struct LiveDecodeInputs {
    int GroupFill = 0;            // ConfigBlock position 57: which injectors copy another's times
    int VersionCode = 0;
    int P1SensorType = 0;         // 1: P1 alarm above 4000 mbar, else above 2500
    int RpmSignalConnected = 0;
    int RpmScaleActive = 0;
    double RpmMultiplier = 1.0;
    double MapEstimateSlope = 0;  // MAP per ms of petrol time, times 10
    double MapEstimateOffset = 0; // mbar
    bool OemLambda = false;       // the lambda option "OEM" (Option8(2)) is chosen
    bool FuelLevelPageVisible = false;
};

// Decodes one long frame into `values`. The frame is not changed (the group fill works
// on a copy); what the frame does not refresh keeps its value, and the nozzle ring and
// the petrol bit carry over to the next frame.
void decodeLongFrame(const LiveFrame &frame, const LiveDecodeInputs &in, LiveValues &values);

// Frame bytes 16/17: the ECU's enrichment from version code 60 on, the battery voltage
// below it; the other value keeps what it held.
void decodeBatteryOrEnrichment(const LiveFrame &frame, int versionCode, LiveValues &values);

// Conversions the long and the short frame share. Words are low byte first.
int engineRpmFromPeriod(int periodLo, int periodHi);  // a period of 0 reads as 1000 rpm
double injectionTimeMs(int lo, int hi);                // ms, 2 decimals
// °C, 1 decimal; the switchover threshold shows the same curve to whole degrees.
double coolantTemp(int raw, int versionCode, int decimals = 1);
double gasTemp(int raw, int versionCode);              // °C, 1 decimal
int gasPressureMbar(int lo, int hi);                   // P1
double rawMapReading(int lo, int hi);                  // ADC counts, not rounded
double mapMbar(int lo, int hi);                        // not rounded

// The row of a graph pane at which the frame engine draws `value` of a channel (the
// index of its value box): rpm on 0, ms on 1 and 2, a MAP (measured or estimated) or a
// DeltaP in mbar on 3 and 5, P1 in mbar on 4, the nozzle percentage on 10; 0 for any
// other channel.
int graphRow(int channel, double value);

// Widget-free pieces of the live display.
// The speed box: " N.C. ", "C.OFF" or the speed.
QString rpmText(const LiveValues &values);
// The language text index of a nozzle verdict (-1 for the dashes).
int nozzleVerdictTextIndex(NozzleVerdict verdict);
// Advances the shared blink of one alarmed box; true while the box shows yellow.
bool advanceAlarmBlink(LiveValues &values);
