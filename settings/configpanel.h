#pragma once
#include "settings/ecuread.h"
#include "ui/controls.h"
#include "ui/page.h"
#include <QHash>
#include <QSet>
#include <functional>

class QHBoxLayout;
class QPushButton;

// A page of the configuration panel Frame1 (fuel level, vehicle and injectors,
// injection-type detection, switchover, ...): it sits inside the panel, opens through
// the panel's shared opener and closes with the panel's exit Command23.
class ConfigPage : public Page {
    Q_OBJECT
public:
    ConfigPage(Context &ctx, const QString &name);

    // The check boxes of the page that mirror an option flag outside any opener
    // (Check4, Check8(0), Check8(1)): tkonvert shows them, their handlers not run.
    virtual void showOptionFlags() {}
    // The page runs the long live stream while it shows: the exit then stops it.
    virtual bool streamsLiveFrames() const { return false; }
    // What the page lets go of when the panel is left (before the pages hide).
    virtual void panelLeft() {}
    // The working copy was replaced (the fitter dropped his edits for the settings of
    // the ECU that answers): what the page shows of it beyond its opener's formatters,
    // which the panel runs first (the lambda page's options and calibration state).
    virtual void settingsReplaced() {}
};

// The configuration panel: the pages of the YAPILANDIRMA menu side by side, and the exit
// Command23 below them. It offers the opener every configuration page shares.
class Frame1 : public Page {
    Q_OBJECT
public:
    explicit Frame1(Context &ctx);
    void install() override;

    // Takes a page into the panel (the main window adds every ConfigPage here).
    void hold(ConfigPage *page);

    // The opener of a configuration page: the ECU to petrol and its settings read once
    // per connection, tkonvert, the page's own formatters (`fill`), menukapat, the
    // YAPILANDIRMA column hidden, Frame1 and the page shown. How the read went: when it
    // failed, its notice stays up and the page stays closed.
    SettingsRead openPage(ConfigPage &page, const std::function<void()> &fill);

    // Command23: the pages let go, the progress window hidden, the stream stopped on the
    // next frame, every page hidden; with settings changed the User files page in save
    // mode, else the YAPILANDIRMA column and the main row. The stop is then judged as
    // every exit's is (link/sequences.h sequenceHeard): what was not heard is owed and
    // told once.
    void leave();

    // A page shown in the panel without the shared opener (the lambda page reads its
    // own way): the main row and the YAPILANDIRMA column hidden, the panel and the page
    // shown.
    void showPage(ConfigPage &page);
    // The panel and every page in it hidden, nothing let go (the setup wizard's step).
    void hideAll();
    // The working copy was replaced (the fitter dropped his edits for the settings of
    // the ECU that answers): every page shows what it now holds, a page in view at once,
    // the others when they are next shown.
    void settingsReplaced();
    // The setup wizard's step buttons: the configuration openers hide them.
    void hideWizardButtons();
    // The exit and the wizard's step buttons, enabled or not (the lambda page's OEM
    // mode holds the fitter there until the MAP sensor is calibrated).
    void setExitsEnabled(bool enabled);

    QPushButton *Command23;
    // The setup wizard's step buttons beside the exit: 0 next, 1 back.
    ControlArray<QPushButton> Command68{QStringLiteral("Command68")};

private:
    // The page's opener's formatters run again over the settings that replaced the
    // ones it showed.
    void showReplaced(ConfigPage &page);

    QList<ConfigPage *> pages_;
    QHBoxLayout *row_;
    QHash<ConfigPage *, std::function<void()>> formatters_;  // as each page's opener last ran them
    QSet<ConfigPage *> replaced_;  // hidden when the working copy was replaced, not shown since
};

// tkonvert as the configuration openers and the factory defaults run it: the option
// bytes into the flag arrays, then the check boxes that mirror them, then pending events
// once.
void tkonvert(Context &ctx);
