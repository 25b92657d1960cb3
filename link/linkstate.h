#pragma once
#include "link/carstate.h"
#include "link/jobcodes.h"
#include "link/requestmodes.h"
#include "link/unaskedinput.h"
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// What the receive side expects next and what it has received: the link state of the
// main window. Starting values are those of the load step.
struct LinkState {
    int RequestMode = ModeStartup;  // link/requestmodes.h
    int ExpectedLength = 0;    // reply code plus payload, without the echo
    int EchoPending = 0;
    int ReceiveMuted = 0;
    int DetectionPending = 0;
    int UnsolicitedBusy = 0;   // a live frame came nobody asked for, within the quiet timer
    QElapsedTimer SinceUnsolicited; // runs from the last such frame
    UnaskedInput Unasked;      // input nobody asked for, looked through for frames
    // The last answered request came back twice ahead of its reply: the adapter returns
    // what the tool sends, and the ECU's own echo follows its.
    int LineEchoes = 0;
    int ImageReadback = 0;
    int ReadbackChunk = 963;
    int BootloaderSeen = 0;
    int BadFramePause = 0;     // input is thrown away after a bad frame until Timer3 ticks
    std::array<int, 3> EchoBytes{};
    int ReplyCode = 0;
    int ProbeAnswer = 0;       // 0 waiting, 1 answered, 2 timed out
    int ConfigPass = 0;
    int DataPass = 0;
    std::array<int, 75> ConfigReadA{};
    std::array<int, 75> ConfigReadB{};
    std::array<int, 50> DataReadA{};
    std::array<int, 50> DataReadB{};
    int ExtendedDataBlock = 0;
    QString PortLabel;
    QStringList DeniedDevices; // devices this search cycle may not open, each once
    int PortOpenedInCycle = 0; // this search cycle opened a port that did not answer
    int EcuConnected = 0;
    // The ECU's blocks were read in this connection: the page openers set it after a good
    // read; the port search, the watchdog and the pages that change the ECU behind the
    // tool's back clear it.
    int EcuSettingsRead = 0;
    // Another ECU may answer now (a new search, a silence): before the working blocks go
    // to the ECU or edits are shown as its settings, the tool learns whether it holds
    // the blocks they were read from. Cleared by the settings side once it knows.
    int EcuMayHaveChanged = 0;
    int SearchCycleRunning = 0; // a search cycle is probing the ports
    CarState Car;              // what the car was asked and what its frames confirm
    // What was asked while a search ran, to be done once it has found the port.
    std::vector<std::function<void()>> AfterSearch;
    int StreamStopped = 1;     // the last stream command sent was a stop, or no stream is asked for
    int LineHeld = 0;          // the program load holds the line: 1 its read-back, 2 its pages (link/sequences.h)
    int ProgressMark = 0;      // Form2's bar when a configuration read starts afresh
};

// Flags the waits of the main window watch; one-shot timers and the receive side set them.
struct WaitFlags {
    int DelayDone = 0;         // Timer18 → 1, Timer1 → 2, Timer12 → 4, Timer26 → 11
    int WriteStep = 0;         // Timer3 → 1, Timer4 → 2
    int ReplyTimedOut = 0;     // Timer9 → 1
    int TransferFailed = 0;
    int PetrolSwitchDone = 0;
    int PetrolSwitchSilent = 0; // Timer27 → 1: the petrol switch heard nothing for 10 s
    int PetrolNotShown = 0;    // job 22 → 1: after the switch's 16 16 0F the frames went on showing gas
    int PacingBusy = 0;        // Timer22 → 0
};

// The job the frame engine runs after the next accepted live frame.
struct JobState {
    int JobCode = JobNone;     // link/jobcodes.h
    int SavedJobCode = JobNone;  // as wide as JobCode
    int JobAfterClear = JobNone; // the job a fault clear (115) was posted over, and goes back to
    int KeepAliveCount = 0;
    int PetrolRequestSent = 0; // PetrolSwitchRequest went out in this petrol switch
    int PetrolForceSent = 0;   // how often 16 16 0F went out in this switch with no frame since showing petrol
    int LiveExitPending = 0;   // the live page's exit runs through its switch to petrol (327 then 23)
};
