#pragma once
#include "link/langtext.h"
#include "link/livedecode.h"
#include <functional>
#include <vector>

namespace platform { class SerialPort; }
class TimerBank;
class FrameEngine;
struct LinkState;
struct WaitFlags;
struct JobState;
struct LiveValues;
struct ReadbackState;
struct DeferredWrites;
class ProgressWindow;
class StatusBox;
class MenuRow;

// What the link's procedures work on: the serial port, the timers, the frame engine,
// the link's own state, and the small interfaces through which it reaches the screen.
// The main window creates the owners once; they live until the end. The application's
// context (ui/context.h) is this and more, so every procedure of the link takes it.
struct LinkContext {
    platform::SerialPort &port;
    TimerBank &timers;
    FrameEngine &engine;
    LinkState &link;
    WaitFlags &flags;
    JobState &jobs;
    LiveValues &live;
    ReadbackState &readback;
    DeferredWrites &deferred;
    const LangTextTable &lang;
    ProgressWindow &progress;
    StatusBox &status;
    MenuRow &menuRow;
    // What a long frame's decoding reads besides the frame: the blocks' settings and
    // the pages' options, supplied by the main window.
    std::function<LiveDecodeInputs()> decodeInputs = [] { return LiveDecodeInputs{}; };
    // What the calibration pages do when the short stream has been silent for a watchdog
    // period, after the status box's blink: false when the stream is not to be asked
    // for again on this tick. Set by the calibration core; none asks for it every tick.
    std::function<bool()> calibrationStreamSilent = {};
    // A gas multiplier or offset write refused because another ECU may answer
    // (link/linktimers.h gasWriteMayGo): the calibration page that wrote closes. Set by
    // the calibration core.
    std::function<void()> gasWriteRefused = {};
    // What the layers above drop when every sequence ends (link/sequences.h).
    std::vector<std::function<void()>> sequenceLeftovers = {};
};
