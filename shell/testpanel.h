#pragma once
#include "shell/testsequences.h"
#include "ui/controls.h"
#include "ui/page.h"
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;
// Frame5: the component test and the injector flow test share this panel and its exit
// (openers "ComponentTest" and "FlowTest"). The component test pulses one component at
// a time; the flow test switches cylinders between petrol and gas by hand, one at a
// time (VersionCode below 2) or in the pairs 1+4 and 2+3.
class TestPanel : public Page {
    Q_OBJECT
public:
    explicit TestPanel(Context &ctx);
    void install() override;

    // Component test.
    ControlArray<QRadioButton> Option9{QStringLiteral("Option9")};  // switch, electrovalve, injectors 1..4
    QPushButton *Command38;  // TEST
    // Flow test.
    ControlArray<QLabel> Label18{QStringLiteral("Label18")};         // "1. Silindir".."4. Silindir"
    ControlArray<QPushButton> Command64{QStringLiteral("Command64")};  // one fuel button per cylinder
    // Both.
    QPushButton *Command46;  // ÇIKIŞ

    int TestPulseCount = 0;  // ticks of the running pulse series
    int FlowTestActive = 0;  // the ECU is in the flow test's channel mode
    // Each cylinder's fuel, as its button shows it (light green with LangText(19) on gas,
    // light red with LangText(20) on petrol).
    std::array<bool, 4> CylinderOnGas{};

    void openComponentTest();      // Command17
    void openFlowTest();           // Command65
    void testClicked();            // Command38
    void pulseTick();              // Timer5
    void cylinderClicked(int i);   // Command64(i)
    void exitClicked();            // Command46

private:
    void showCylinder(int i, bool onGas);
    void showEveryCylinderOnPetrol();
    bool anyCylinderOnGas() const;
    bool switchCylinder(int i);
    bool switchPair(int i);
    bool restoreCylinders();
    void leaveChannelModeAtProgramEnd();
    void endPulseSeries();
    void tellTestNotRun();
    void backToMenu();
    void timedWait();
    // false, with nothing more sent, once the link is lost: what did not go out whole is
    // not shown as done.
    bool send(const Command &command);
    bool run(const Sequence &steps);

    // An opening or a cylinder switch is sending: clicks on the cylinder buttons and on
    // the exit are held back until it is done.
    bool SequenceRunning = false;
};
