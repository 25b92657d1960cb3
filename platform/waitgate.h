#pragma once
#include <functional>

class QWidget;

// One click at a time. A handler that waits for the line lets window events run, so a
// second click, or the window's close, would otherwise run inside its wait and hold the
// first click's bound. While any wait runs (waitUntil, doEvents, a message box, a file
// dialog) the fitter's input (mouse buttons, keys, the wheel) reaches only what the wait
// offers: a dialog, and the windows and controls offered below, each with whatever
// belongs to it (its popups, such as a file name's suggestion list, and the windows it
// opens). Everything else is refused, and while a wait takes time the windows that
// refuse show a busy cursor. The close of a window whose close is kept is held and
// carried out once the click's exchange has ended, before it begins anything new. A
// press made by the program itself (QAbstractButton::click, as a test or a prompt's own
// code presses) is no input and passes.
namespace platform {

// Marks a wait running while it lives. busyLook: the wait takes time (waitUntil), not a
// pass over the pending events; the windows that refuse input look busy from then until
// no wait runs.
class WaitScope {
public:
    explicit WaitScope(bool busyLook);
    ~WaitScope();
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;
};

// A wait runs: a click's exchange has not ended.
bool waiting();

// An exchange that runs on after the click that began it has returned, driven by the
// receive event (a program image's read-back and its verification): until it has ended
// the windows take input as during a wait, and a kept close waits for it.
void exchangeRunning(bool running);

// What every wait offers: a window (the progress and prompt window) or a control (a
// page's DURDUR) that takes input while a wait runs.
void offerDuringWaits(QWidget *widget);

// The main window: its close during a wait is kept, and carried out when no wait runs
// any more or where the click would begin something new (closeIfKept). whenKept runs as
// the close is kept: the program's bound counts from the fitter's close.
void keepCloseDuringWaits(QWidget *window, std::function<void()> whenKept = {});

// Where a click goes on to something new once what it began with the ECU has ended (a
// page opened, a stream, channel mode or a calibration asked for, a question asked), a
// close kept meanwhile is carried out in its place: the window's close runs here, and
// the program ends without the click beginning anything. Nothing happens while no close
// is kept, inside a timer's tick (which never waits) or while a program load runs.
void closeIfKept();

// A program load is never cut. From its first page to its click's end a ProgramLoadRuns
// lives, and the read-back and verification that go on after the click run as an
// exchange (exchangeRunning): meanwhile no kept close is carried out, no wait offers the
// program's end, and programLoadRuns() holds, which the program's bound waits for. A
// close kept before the load begins is carried out first: no load begins after a close.
class ProgramLoadRuns {
public:
    ProgramLoadRuns();
    ~ProgramLoadRuns();
    ProgramLoadRuns(const ProgramLoadRuns &) = delete;
    ProgramLoadRuns &operator=(const ProgramLoadRuns &) = delete;
};
bool programLoadRuns();

// The control that ends the program (ÇIKIŞ). Only a wait that offers the program's end
// lets it in, and a kept close goes through at once there.
void markProgramEnd(QWidget *control);

// Offers the program's end to the waits of its lifetime: the waits that have no bound
// (the port search, which ends only when an ECU answers).
class ProgramEndOffered {
public:
    ProgramEndOffered();
    ~ProgramEndOffered();
    ProgramEndOffered(const ProgramEndOffered &) = delete;
    ProgramEndOffered &operator=(const ProgramEndOffered &) = delete;
};

}  // namespace platform
