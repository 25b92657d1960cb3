/*
 * Turns a short frame's raw bytes into LiveValues with the shared livedecode helpers. Engine speed
 * is decoded first because it decides whether anything else is decoded.
 */
#include "link/shortdecode.h"
#include "link/livedecode.h"

bool decodeShortFrame(const LiveFrame &frame, int versionCode, LiveValues &v) {
    const int rpm = engineRpmFromPeriod(frame.RawRpmPeriodLo(), frame.RawRpmPeriodHi());
    v.EngineRpm = float(rpm);
    if (rpm == 75) {
        v.Rpm = RpmReading::CutOff;
        return false;
    }
    v.Rpm = RpmReading::Speed;
    v.PetrolTime = float(injectionTimeMs(frame.RawPetrolTimeLo(), frame.RawPetrolTimeHi()));
    v.PetrolTimes[0] = v.PetrolTime;
    v.MapValue = float(mapMbar(frame.RawMapLo(), frame.MapValue()));
    v.CoolantTemp = float(coolantTemp(frame.RawCoolant(), versionCode));
    v.GasPressure = float(gasPressureMbar(frame.RawGasPressureLo(), frame.GasPressure()));
    // Bit i of the fuel-state byte goes to entry i, lowest bit first: 0x05 sets entries 0 and 2
    // and clears the rest.
    for (int i = 0; i < 8; ++i)
        v.FuelStateBits[i] = (frame.RawFuelState() >> i) & 1;
    decodeBatteryOrEnrichment(frame, versionCode, v);
    return true;
}
