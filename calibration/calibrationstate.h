#pragma once
#include "calibration/roadrecording.h"
#include "calibration/switchqueue.h"
#include "link/deferredwrites.h"
#include <array>

// The sample buffers of the calibration frames. The moving average, the petrol idle
// steps and the manual page's ring fill them, each in its own way.
inline constexpr int SampleSlots = 201;
using SampleBuffer = std::array<float, SampleSlots>;

// The unloaded gas step's measurement: entry i - 1 holds the i-th in-band frame.
inline constexpr int GasStepSamples = 20;
using GasStepBuffer = std::array<float, GasStepSamples>;

// Where the averaged petrol time lies against the load model's, as the deviation box
// shows it: in the error band (light green), outside it (light red, with the text for
// its side), or no reading ("---") when there is no expected time to compare with.
// The gas steps take a sample only in the band.
enum class DeviationBand { NoReading, BelowBand, InBand, AboveBand };

// Calibration state of the main window, with the starting values the load step sets.
// The working calibration values themselves (GasMultiplier, GasOffset, the reference
// point and the load model) live with the ECU blocks. The bytes of the next deferred gas
// multiplier and offset writes (GasOffsetLow .. GasMultiplierHigh, whole numbers 0..255,
// set through calibration/gaswrites.h) are the link's: they are declared in
// DeferredWrites, so the link's timers send what the calibration sets.
struct CalibrationState : DeferredWrites {
    // Controller values (the controller values panel; calibration/controllervalues.h
    // checks what is typed). AverageCount is a whole number 1..100.
    float AverageCount = 20;
    float ProportionalGain = 0.7f;
    float RpmEffect = 10000;       // speed term of the load model below 1500 rpm
    int ErrorBand = 4;             // tolerated deviation, whole percent 1..10
    int CorrectionInterval = 30;   // frames between two correction steps

    // Read-outs of the calibration pages: 1, 2, 3, 0, ...; 0 is a read-out frame.
    int DisplayPhase = 0;

    // Samples and the moving average over the last AverageCount of them.
    SampleBuffer MapSamples{};
    SampleBuffer InjSamples{};
    SampleBuffer RpmSamples{};
    int AverageIndex = 0;          // next slot
    int AverageFull = 0;           // the buffers wrapped at least once
    int AverageSpan = 0;           // samples in the current average
    float AvgMap = 0, AvgPetrolTime = 0, AvgRpm = 0;
    float ExpectedPetrolTime = 0;  // ms, from the load model
    float PetrolTimeError = 0;     // ExpectedPetrolTime − AvgPetrolTime, ms
    DeviationBand Band = DeviationBand::NoReading;

    // On-line correction.
    int SamplingOn = 0;            // fill the moving average on this frame
    int CorrectionMode = 0;        // 1 corrects the offset, 2 the multiplier (and its offset)
    int GasStepFlag = 0;           // a gas step holds the engine on gas
    int CorrectionTick = 0;        // frames since the last correction step
    int FirstCorrectionCount = 0;  // offset steps made with the full error, up to 2
    int CorrectionAtLimit = 0;     // a correction step had to clamp
    int OffsetSendPending = 0;     // the next frame starts the offset sender
    float LastValidOffset = 0;     // the offset and multiplier when the running step began
    float LastValidMultiplier = 0;

    // Means of the petrol idle steps (the load model's points).
    float UnloadedTonP = 0, UnloadedMap = 0, UnloadedRpm = 0;
    float LoadedTonP = 0, LoadedMap = 0, LoadedRpm = 0;
    float IdleStepTonP = 0;        // petrol-time mean of the idle step that finished last

    // Automatic calibration steps.
    int CalStage = 0;
    int SampleCount = 0;
    int StepFrameCount = 0;
    int GasStepRounds = 0;
    int GasRoundCount = 0;
    int StageTargetJob = 0;
    // A gas step of the automatic calibration has asked the car for channel mode or gas,
    // and nothing has taken it back since (channel mode left, every cylinder restored, or
    // the step's own end): set as the step's commands leave, kept through the watchdog's
    // cancel of the step, for a stop that cannot reach the car owes the way back then.
    int GasStepAsked = 0;

    // The unloaded gas step's samples and the means of its measurement. The averaged
    // petrol time has a buffer of its own: the moving average keeps running in
    // InjSamples while the step measures.
    GasStepBuffer GasErrorSamples{}, GasMultiplierSamples{}, GasOffsetSamples{};
    GasStepBuffer GasTimeSamples{}, GasTimeBSamples{}, GasPetrolTimeSamples{};
    float MeanGasMultiplier = 0, MeanGasPetrolTime = 0, MeanGasOffset = 0;
    float MeanGasTime = 0, MeanGasTimeB = 0, MeanGasError = 0;

    // Pages.
    int CalibrationChanged = 0;    // calibration values changed since the last save
    int MultiplierChanged = 0;     // the manual page's multiplier write is followed by the offset
    int ManualPageVisited = 0;
    int AutoPageInitialised = 0;
    int ControllerPanelOpen = 0;
    int BankSwitchActive = 0;      // a cylinder pair is switched from the controller values panel
    int FramesAfterStop = 0;       // frames that came after the short stream's stop went out
    SwitchQueue Switches;          // fuel and bank switches waiting for their frames
    // The road recording's turn, every second frame: a frame a switch takes passes it by.
    RoadFrameAlternation RoadFrames;
};
