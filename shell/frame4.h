#pragma once
#include "ui/controls.h"
#include "ui/page.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The injection times page: the petrol and gas time of each of the four injectors.
// Text1 items 1, 10, 11, 12 are petrol injectors 1..4, items 2, 13, 14, 15 gas.
// ENJEKSİYON SÜRELERİ opens it (opener "InjectionTimes"); the live display writes it.
class Frame4 : public Page {
    Q_OBJECT
public:
    explicit Frame4(Context &ctx);
    void install() override;
    // Three-cylinder firing orders hide the fourth injector's times.
    void settingsRead() override;

    // The opener (Command55): the long stream, unless it already runs. The exit
    // (Command56): the TESHIS column again, and the stream stopped on the next frame.
    void open();
    void leave();

    static constexpr int PetrolBox[4] = {1, 10, 11, 12};
    static constexpr int GasBox[4] = {2, 13, 14, 15};

    ControlArray<QLineEdit> Text1{QStringLiteral("Text1")};
    ControlArray<QLabel> Label4{QStringLiteral("Label4")};  // "PETROL INJ. 1".."4"
    ControlArray<QLabel> Label5{QStringLiteral("Label5")};  // "GAS INJ. 1".."4"
    QLabel *Label14;         // title
    QPushButton *Command56;  // exit
};
