#pragma once
#include "link/livedecode.h"
#include <QGroupBox>

struct Context;

// A page of the tool: a panel of the main window (Frame12, Frame2, ...) or a window of
// its own (Form6, ...), holding its controls, its state and its handlers. Its
// objectName is its name in the design; a titled frame shows its caption.
//
// To add a page: derive from Page, build the controls in the constructor, and register
// in install() what the page owns: its openers (ctx.pages.addOpener), its jobs and what
// it shows of a frame (ctx.engine), the ticks of its timers (ctx.timers[...].setTick).
// Then one line in Form1::Form1 (addPage<...>()), one row in the menu table
// (shell/mainmenu.cpp) for each menu button that opens it, and its captions in the
// captions table (ui/captions.cpp).
class Page : public QGroupBox {
    Q_OBJECT
public:
    enum class Kind { Panel, Window };
    Page(Context &ctx, const QString &name, Kind kind = Kind::Panel);
    Kind kind() const { return kind_; }

    // Runs once when the main window adds the page, after every page exists.
    virtual void install() = 0;
    // Runs after every good ECU read: a page whose controls follow the ECU just read
    // shapes them here.
    virtual void settingsRead() {}
    // What the page adds to a long frame's decoding (an option it offers, or whether it
    // is in view).
    virtual void addDecodeInputs(LiveDecodeInputs &) const {}

protected:
    Context &ctx;

private:
    Kind kind_;
};
