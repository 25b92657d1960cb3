#pragma once

namespace platform { class SerialPort; }
class TimerBank;
struct LinkState;
struct WaitFlags;
struct JobState;
struct CalibrationState;
struct EcuBlocks;
struct LiveValues;
class DataLog;
struct ShellTexts;
struct ReadbackState;
class MainMenu;
struct LivePageState;
class Form1;
class Form2;
class FrameEngine;

// References to the owners of the tool's state, handed to each subsystem's
// procedures. The main window creates the owners once; they live until the end.
struct Context {
    platform::SerialPort &port;
    TimerBank &timers;
    FrameEngine &engine;
    LinkState &link;
    WaitFlags &flags;
    JobState &jobs;
    CalibrationState &cal;
    EcuBlocks &blocks;
    LiveValues &live;
    DataLog &dataLog;
    ShellTexts &texts;
    ReadbackState &readback;
    MainMenu &menu;
    LivePageState &livePage;
    Form1 &form1;
    Form2 &form2;
};
