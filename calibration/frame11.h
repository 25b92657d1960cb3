#pragma once
#include "link/commands.h"
#include "link/frameengine.h"
#include "link/langtext.h"
#include "ui/controls.h"
#include "ui/page.h"
#include "ui/shownnumbers.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Frame18;
class Frame25;
struct SwitchStep;
enum class DeviationBand;

// The calibration pages' panel, shared by the automatic and the manual calibration
// page: the live read-outs Text21, the fuel button Command63, the Parameters panel
// Frame18 (Command62) and the exit Command29. It owns the calibration core: the short
// frames' procedure (decoding, read-outs, moving average, band, on-line correction),
// the switching commands that take a frame of their own, the exit chain
// (111 → 71 → 72 → 13) and the stage restart (112 → 171 → 172 → 113), and what the
// watchdog does while the short stream is silent.
//
// A calibration page puts its own controls in the panel (addSection), opens the panel
// with them (openFor) and, for the automatic calibration, hands the core its stage
// hooks (setStageHooks).
class Frame11 : public Page {
    Q_OBJECT
public:
    explicit Frame11(Context &ctx);
    void install() override;
    void settingsRead() override;

    ControlArray<QLineEdit> Text21{QStringLiteral("Text21")};  // 0..4, 6..8
    // The captions: Label37 those the language file sets (1, 4, 6, 7), Label38 the
    // design's own, Label40(3) the manual page's "%".
    ControlArray<QLabel> Label37{QStringLiteral("Label37")};
    ControlArray<QLabel> Label38{QStringLiteral("Label38")};
    ControlArray<QLabel> Label40{QStringLiteral("Label40")};
    QPushButton *Command63;  // fuel indicator and switch
    QPushButton *Command41;  // CONTROLLER VALUES
    QPushButton *Command62;  // PARAMETERS
    QPushButton *Command29;  // ÇIKIŞ
    Frame18 *frame18;
    Frame25 *frame25;

    // What a stage page (the automatic calibration) gives the core.
    struct StageHooks {
        // baslatt, run by job 113 inside the frame: starts the stage in CalStage, or, after
        // a silence, has the page look first which ECU answers (after the frame). It must
        // not wait; what it sends is a request or a settled command.
        std::function<void()> baslatt;
        // The watchdog's tick while the short stream is silent, after the blink: the
        // page's steps react (a gas step posts the stage restart, 112). False when the
        // stream is not to be asked for again on this tick.
        std::function<bool()> streamSilent;
    };
    // Set once, by the page that runs the stages.
    void setStageHooks(StageHooks hooks);

    // A calibration page's own controls, in the panel's page area (hidden until the
    // page opens the panel with them).
    void addSection(QWidget *section);
    // Shows the panel with that section only; the switches of the page before, queued
    // or held by the pair boxes, are forgotten.
    void openFor(QWidget *section);

    // The fuel buttons of the calibration pages show the fuel the engine runs on:
    // LangText(20) on light red for petrol, LangText(19) on light green for gas.
    static void showFuelLook(QPushButton *button, bool onPetrol, const LangTextTable &lang);
    // Another page's fuel button (the road page's Command51, the enrichment editor's
    // Command7): the switching commands enable it again; the road page's is also
    // enabled by the controller values panel's close.
    void addFuelButton(QPushButton *button, bool roadPage);
    // A fuel button's click: it is disabled until its command has gone out, and the
    // switch to the other fuel waits for the next frame, ahead of the page's job.
    void fuelSwitchClicked(QPushButton *button, bool onPetrol);
    bool command63OnPetrol() const { return command63OnPetrol_; }
    // Every calibration page's fuel button in the look of the fuel the engine runs on,
    // and Command63's click switching to the other (the manual page's display, which
    // tells petrol by the bank switches rather than by a gas step).
    void showFuelButtons(bool onPetrol);

    // Text21(2), (4) and (8) blank.
    void blankDeviation();
    // The gas sample against the band: the deviation in Text21(2), "---" without one,
    // light green inside the band and light red outside, and the verdict in Text21(8).
    void showDeviation(std::optional<std::int64_t> percent, DeviationBand band);

    // ÇIKIŞ: the exit chain posted, the panel hidden, the menu or the user files page.
    void leave();
    // The calibration exit (back to petrol, the channels restored, channel mode left, the
    // stream stopped), as every calibration page's stop posts it: it takes over a stage
    // restart where it stands, and the switches still waiting for their frames are
    // dropped, for the exit puts every cylinder back on petrol.
    void postExit();

private:
    static void paintFuelColours(QPushButton *button, bool onPetrol);
    ShortFrame calibrationFrameShown(const LiveFrame &frame);
    void showReadOuts(bool readOut);
    bool sendQueuedSwitch(bool engineStopped);
    // The switches waiting for their frames are dropped, their controls as they were.
    void dropQueuedSwitches();
    void releaseSwitchControls(const SwitchStep &step);
    void fuelTold(const Command &command);

    QVBoxLayout *sections_;
    std::vector<QWidget *> sectionList_;
    StageHooks hooks_;
    bool command63OnPetrol_ = true;
    struct OtherFuelButton {
        QPushButton *button;
        bool roadPage;
    };
    std::vector<OtherFuelButton> fuelButtons_;
    ShownNumbers readOuts_;
};
