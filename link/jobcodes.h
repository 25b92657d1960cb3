#pragma once

// The jobs a page posts in JobCode for the frame engine to run after the next accepted
// live frame, by name with the number beside it. The long-frame branch tests
// LongBranchOrder, the short-frame branch ShortBranchOrder (frameengine.h); a code a
// branch does not test is no job there.
enum JobCode : int {
    JobNone = 0,
    JobPetrolIdleUnloaded = 1,        // short: unloaded petrol idle measurement; then 144
    JobPetrolIdleLoaded = 2,          // short: loaded petrol idle measurement; then 145
    JobCalStreamStop = 13,            // short: CalibrationStreamStop, watchdog off
    JobMultiplierWrite = 14,          // short: GasMultiplierWrite; then 15 or 26
    JobOffsetWrite = 15,              // short: GasOffsetWrite; then 26
    JobPetrolSwitch = 21,             // long: benzkontrol's switch to petrol; then 75
    JobPetrolSwitchEnd = 22,          // long: LiveStreamStop, the data block's size; then 0
    JobLiveStop = 23,                 // long: LiveStreamStop, RequestMode 0; then 0
    JobManualPage = 26,               // short: the manual calibration page's display
    JobLiveStopForSensor = 27,        // long: LiveStreamStop, RequestMode 0; stays 27
    JobFuelPetrol = 28,               // short: 16 16 0F; then SavedJobCode
    JobDataLog = 29,                  // long: one data-log line per frame; stays 29
    JobFuelGas = 30,                  // short: 16 16 01; then SavedJobCode
    JobCalExitRestore = 71,           // short: ChannelRestoreAll; then 72
    JobCalExitLeave = 72,             // short: ChannelModeLeave; then 13
    JobPetrolForce = 75,              // long: 16 16 0F while gas injectors are active; then 22
    JobGasIdleUnloadedSample = 103,   // short: unloaded gas idle sampling; then 104
    JobGasIdleUnloadedRound = 104,    // short: unloaded gas idle rounds
    JobGasIdleLoadedSample = 105,     // short: loaded gas idle sampling; then 106
    JobGasIdleLoadedRound = 106,      // short: loaded gas idle rounds
    JobCalExit = 111,                 // short: 16 16 0F; then 71
    JobStageRestart = 112,            // short: 16 16 0F; then 171
    JobStageStart = 113,              // short: starts the stage in CalStage (baslatt)
    JobClearFaults = 115,             // long: empties the fault list, ClearFaultsCommand; then 0
    JobRoadRecord = 126,              // short: road calibration point recording
    JobEnrichPage = 127,              // short: enrichment editor live cursor
    JobPair14Restore = 128,           // short: PairRestore14; then SavedJobCode
    JobPair14Select = 130,            // short: ChannelSelect 02; then SavedJobCode
    JobRpmSignalFirst = 133,          // long: RpmSignalCommand; then 134
    JobRpmSignalSecond = 134,         // long: RpmSignalCommand; then 0
    JobGasIdleUnloadedStart = 144,    // short: unloaded gas idle start sequence
    JobGasIdleLoadedStart = 145,      // short: loaded gas idle start sequence
    JobStageRestartRestore = 171,     // short: ChannelRestoreAll; then 172
    JobStageRestartLeave = 172,       // short: ChannelModeLeave; then 113
    JobPair23Restore = 228,           // short: PairRestore23; then SavedJobCode
    JobPanelCloseFirst = 229,         // short: PairRestore14; then 231
    JobPair23Select = 230,            // short: ChannelSelect 01; then SavedJobCode
    JobPanelCloseSecond = 231,        // short: PairRestore23; then SavedJobCode
    JobLivePetrolRelease = 327,       // long: ChannelRestoreAll; then 23 or SavedJobCode
    JobLivePetrol = 328,              // long: 16 16 0F; then 327
    JobLiveGasEnter = 330,            // long: ChannelModeEnter; then 331
    JobLiveGas = 331,                 // long: 16 16 01; then SavedJobCode
};
