#pragma once
#include "settings/advisor.h"
#include "ui/controls.h"
#include "ui/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The equipment advisor window: a start screen, then the kind, unit, engine data and
// results screens (opener "Advisor", Command75(0) of the tools column). Created once,
// shown and hidden; it keeps its screen, its entries and its results between uses.
class Form8 : public Page {
    Q_OBJECT
public:
    explicit Form8(Context &ctx);
    void install() override;

    const AdvisorState &state() const { return state_; }

    QLabel *Label1, *Label2, *Label4, *Label6, *Label7;
    QPushButton *Command1, *Command5, *Command6, *Command7, *Command8;
    QLineEdit *Text1, *Text2;
    QComboBox *Combo1, *Combo2;
    QGroupBox *Frame1, *Frame3, *Frame4;
    ControlArray<QGroupBox> Frame2{QStringLiteral("Frame2")};
    ControlArray<QPushButton> Command2{QStringLiteral("Command2")};
    ControlArray<QPushButton> Command3{QStringLiteral("Command3")};
    ControlArray<QPushButton> Command4{QStringLiteral("Command4")};
    ControlArray<QRadioButton> Option1{QStringLiteral("Option1")};
    ControlArray<QLabel> Label3{QStringLiteral("Label3")};
    ControlArray<QLabel> Label5{QStringLiteral("Label5")};
    ControlArray<QLabel> Label8{QStringLiteral("Label8")};
    ControlArray<QLabel> Label9{QStringLiteral("Label9")};

private:
    void open();
    void applyCaptions();
    // Shows the state's screen and hides the others.
    void showScreen();
    void engineDataOk();

    AdvisorState state_;
    bool captionsSet_ = false;
};
