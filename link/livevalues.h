#pragma once
#include <QString>
#include <array>
#include <optional>
#include <variant>

// The values of the next data-log line. Every long frame refreshes what it decodes; a
// field a frame does not write keeps its last value.
struct DataLogRecord {
    // Nothing yet (an empty column), the rounded speed, or the text "C.OFF".
    std::variant<std::monostate, float, QString> Rpm;
    float PetrolTime = 0;
    float GasTime = 0;
    float Map = 0;
    float P1 = 0;
    float DeltaP = 0;
    float Lambda = 0;
    float Coolant = 0;
    float GasTemp = 0;
    float Battery = 0;
    QString FuelText;  // the fuel button's word, written with the button (language text)
    float Nozzle = 0;
};

// How the engine speed box reads after a long frame.
enum class RpmReading { Speed, CutOff, NotConnected };  // number, "C.OFF", " N.C. "
// Which MAP the live page shows: the measured one, the estimate from the petrol time
// (low MAP on old firmware at idle speeds) or none ("-----").
enum class MapSource { Measured, Estimate, None };
// The nozzle verdict from the unclamped percentage: dashes when it was not computed.
enum class NozzleVerdict { Dashes, Low, Good, High };

// The live values decoded from the ECU's stream, with the state the decoding keeps from
// one frame to the next. Owned by the main window; the frame engine refreshes it on
// every accepted frame, the pages and the status window read it.
struct LiveValues {
    // Status words and their bits (bit i has weight 2^i).
    int StatusWordA = 0;                     // reset causes, frame bytes 8/9
    int StatusWordB = 0;                     // ECU state, frame bytes 36/37
    std::array<int, 16> ResetCauseBits{};
    std::array<int, 16> EcuStateBits{};      // 1 rpm signal, 2 switch on gas, 7 gas injectors, 15 lamp
    std::array<int, 8> FuelStateBits{};      // 5 = running on petrol; also read by the next frame
    std::array<int, 16> IndicatorBits{};     // 0..7 from frame byte 38; 8..15 stay 0

    // Engine speed.
    float EngineRpm = 0;
    RpmReading Rpm = RpmReading::Speed;

    // Injection times in ms, rounded to 2 decimals, after the group fill.
    // Element 0 is injector 1; PetrolTimes[0] is PetrolTime.
    float PetrolTime = 0;
    std::array<float, 4> PetrolTimes{};
    std::array<float, 4> GasTimes{};
    bool GasTimeOnPetrol = false;            // the petrol bit as the previous frame left it

    // Pressures in mbar and temperatures in °C.
    float MapValue = 0;                      // measured MAP, always
    double MapEstimate = 0;                  // from the petrol time, this frame only
    MapSource MapUsed = MapSource::Measured;
    float MapShown = 0;                      // the MAP used: measured or estimate (0 with none)
    float DeltaP = 0;                        // P1 − MAP used (0 with none)
    float RawMapReading = 0;                 // ADC counts, refreshed only with the "OEM" lambda option
    float MapSensorMv = 0;                   // likewise
    float GasPressure = 0;                   // P1
    float CoolantTemp = 0;
    float GasTemp = 0;

    // Sensor alarms of this frame (the boxes blink while they hold).
    bool CoolantAlarm = false;
    bool GasTempAlarm = false;
    bool P1Alarm = false;

    // Battery (version codes below 60) or the ECU's enrichment (60 and above); the
    // other one keeps its last value.
    float BatteryVoltage = 0;
    float EcuEnrichPercent = 0;

    float FuelLevelVolts = 0;                // refreshed only while the fuel level page shows

    // Nozzle: the percentage of gas time over petrol time, averaged over six frames.
    NozzleVerdict Nozzle = NozzleVerdict::Dashes;
    float NozzlePercent = 0;
    std::array<double, 6> NozzleRing{};
    int NozzleRingIndex = 0;

    // Graph heights per channel (Text6 index); 6..9 are not computed from long frames.
    // A channel whose box shows no value ("-----") has no height: its trace has a gap.
    std::array<std::optional<int>, 11> GraphY{};

    // Shared blink counter of the three sensor alarms.
    int AlarmBlinkCount = 0;

    // The next data-log line: its time column (set by the log start) and its values.
    float LogTime = 0;
    DataLogRecord LogRecord;
};
