#pragma once
#include "settings/configpanel.h"
#include "settings/holdrepeat.h"
#include "settings/stepper.h"
#include "ui/controls.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The driving comfort page: Frame8(1) injector parameters, Frame8(3) switch to petrol
// on idle, Frame8(4) tip-in and Frame8(5) tip-out correction, Frame8(6) power turn.
// SÜRÜS KONFORU opens it (opener "DrivingComfort"). Its five "+"/"-" pairs step on the
// mouse press and repeat while the mouse holds them (Timer15); the keyboard steps
// nothing.
class ComfortPage : public ConfigPage {
    Q_OBJECT
public:
    explicit ComfortPage(Context &ctx);
    void install() override;
    void panelLeft() override;

    // The five formatters; the steps and a defaults load run them too.
    void tipin();
    void tipout();
    void idlertn();
    void isit();
    void powerturn();

    int InjectorWarningShown = 0;
    const HoldRepeat &hold() const { return hold_; }

    ControlArray<QGroupBox> Frame8{QStringLiteral("Frame8")};
    QCheckBox *Check1, *Check3, *Check5, *Check6, *Check7;
    ControlArray<QRadioButton> Option4{QStringLiteral("Option4")};
    ControlArray<QRadioButton> Option5{QStringLiteral("Option5")};
    ControlArray<QRadioButton> Option7{QStringLiteral("Option7")};
    ControlArray<QRadioButton> Option10{QStringLiteral("Option10")};
    ControlArray<QLineEdit> Text8{QStringLiteral("Text8")};
    ControlArray<QLineEdit> Text9{QStringLiteral("Text9")};
    ControlArray<QLineEdit> Text14{QStringLiteral("Text14")};
    ControlArray<QLineEdit> Text23{QStringLiteral("Text23")};
    ControlArray<QPushButton> Command22{QStringLiteral("Command22")};
    ControlArray<QPushButton> Command28{QStringLiteral("Command28")};
    ControlArray<QPushButton> Command32{QStringLiteral("Command32")};
    ControlArray<QPushButton> Command34{QStringLiteral("Command34")};
    ControlArray<QPushButton> Command72{QStringLiteral("Command72")};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A pair, the routine its repeats run and the option group that picks its value.
    struct HoldPair {
        ControlArray<QPushButton> *buttons;
        HoldTarget target;
        StepGroup group;
        ControlArray<QRadioButton> *options;  // Option7's elements split by frame
        std::vector<int> elements;
    };
    const HoldPair &pairOf(HoldTarget target) const;
    void pressed(const HoldPair &pair, int index);
    void step(HoldStep step);
    void repeatTick();
    bool stillHeld() const;
    bool warnInjectors();
    void checkClicked(QCheckBox *box, bool checked);

    std::vector<HoldPair> pairs_;
    HoldRepeat hold_;
    QPushButton *held_ = nullptr;  // the button the mouse pressed
};
