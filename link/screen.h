#pragma once
#include <QString>
#include <QStringList>

// What the link needs of the screen, as small interfaces the main window's side
// implements: the link itself knows no widget.

// The progress and prompt window: the transfers' busy and notice views and its bar
// (0..40), the petrol switch's prompt. While it shows, the main window is disabled.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;

    // Busy view: the prompt buttons and KAPAT hidden, the bar at 0 and shown, the
    // activity text as headline; shown over the disabled main window.
    virtual void showBusy(const QString &text) = 0;
    // Notice view: the bar hidden, KAPAT shown, the outcome and up to three lines.
    virtual void showNotice(const QString &headline, const QString &line0, const QString &line1,
                            const QString &line2 = {}) = 0;
    // Text-only view: the headline alone, the detail lines emptied, the bar and every
    // button hidden; shown over the disabled main window until its work hides it. What
    // an earlier view left in the window never shows beside it, and nothing in it can
    // end the view while the work runs on.
    virtual void showText(const QString &text) = 0;
    // The headline as it stands, shown over the disabled main window.
    virtual void showOverMain() = 0;
    // Hidden, and the main window enabled again.
    virtual void hideAndEnableMain() = 0;
    virtual bool isShown() const = 0;

    virtual void setHeadline(const QString &text) = 0;
    virtual void hidePromptButtons() = 0;   // TAMAM, ÇIKIŞ and GERİ
    virtual void setCloseButtonShown(bool shown) = 0;  // KAPAT
    virtual void setBarShown(bool shown) = 0;
    virtual int barValue() const = 0;
    virtual void setBarValue(int value) = 0;
};

// The status box along the bottom of the main window: its text colour tells the link's
// state.
enum class StatusTone {
    Searching,  // light blue: searching, or waiting for frames
    Connected,  // green: frames arrive
    Failed,     // light red: no port answered, or frames stopped
};
class StatusBox {
public:
    virtual ~StatusBox() = default;
    virtual void showStatus(StatusTone tone, const QString &text) = 0;
    // The search found no ECU (light red): the text, then the devices it was not
    // allowed to open, named with the fix.
    virtual void showSearchFailed(const QString &text, const QStringList &deniedDevices) = 0;
    // The found port went away (light red): no search runs until the fitter asks for
    // one, and the text says so.
    virtual void showLinkLost() = 0;
    virtual StatusTone statusTone() const = 0;
};

// The main row, for the ECU that answers with its boot loader: only the tools menu
// stays usable (the other menus' buttons disabled, the tools column shown).
class MenuRow {
public:
    virtual ~MenuRow() = default;
    virtual void toolsOnly() = 0;
};
