#pragma once
#include "calibration/controllervalues.h"
#include "ui/controls.h"
#include <QGroupBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
struct Context;

// The controller values panel inside the calibration pages' panel: the constants of the
// on-line correction (error band, correction speed, moving-average length, gain, speed
// effect), the check box " Semi - full grup" and the two boxes that switch one cylinder
// pair to gas. Opened with Frame11's Command41 while the engine runs on petrol, closed
// with OK (Command40), which takes the typed values and puts back the pairs its boxes
// put on gas. The rows of the typed values show only once the access code was entered.
class Frame25 : public QGroupBox {
    Q_OBJECT
public:
    // fuelButton: Command63, hidden while a pair is switched.
    Frame25(Context &ctx, QPushButton *fuelButton);

    QLabel *Label92;  // title
    ControlArray<QCheckBox> Check9{QStringLiteral("Check9")};  // 0 pair 1-4, 1 pair 2-3
    QScrollBar *HScroll3;  // error band 1..10
    QScrollBar *HScroll6;  // correction speed 10..100
    ControlArray<QLineEdit> Text37{QStringLiteral("Text37")};  // 0..4
    ControlArray<QLabel> Label73{QStringLiteral("Label73")};   // 0..4
    QPushButton *Command40;  // OK
    QCheckBox *Check10;      // " Semi - full grup"

    // Command41: the panel opens unless the engine runs on gas.
    void open(bool fuelButtonOnPetrol);
    // Both pair boxes unticked by the panel's close (no switch is posted).
    void clearBankBoxes();
    // A page's opening: no pair is switched by the boxes (the exit of the page before
    // restored every channel).
    void forgetPairs();
    // The switch of box index to gas was dropped (the engine stopped): the box unticked
    // again, and the fuel button back once no pair is on gas.
    void pairSwitchDropped(int index);
    // Check10 shows the semi group mode as it stands (a tick by the fitter sets it).
    void showSemiGroupMode();

    // The rows of the typed values shown: the access code's effect.
    void uncoverLowerRows();
    bool lowerRowsShown() const;

private:
    void bankBoxClicked(int index);
    void fuelButtonBackWhenNoPairTicked();
    void close();
    QString valueName(ControllerValue value) const;  // for the refusal message

    Context &ctx_;
    QPushButton *fuelButton_;
    QWidget *lowerRows_;
};
