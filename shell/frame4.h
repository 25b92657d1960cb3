#pragma once
#include "ui/controls.h"
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The injection times page: the petrol and gas time of each of the four injectors.
// Text1 items 1, 10, 11, 12 are petrol injectors 1..4, items 2, 13, 14, 15 gas.
class Frame4 : public QWidget {
    Q_OBJECT
public:
    explicit Frame4(QWidget *parent = nullptr);

    static constexpr int PetrolBox[4] = {1, 10, 11, 12};
    static constexpr int GasBox[4] = {2, 13, 14, 15};

    ControlArray<QLineEdit> Text1{QStringLiteral("Text1")};
    ControlArray<QLabel> Label4{QStringLiteral("Label4")};  // "PETROL INJ. 1".."4"
    ControlArray<QLabel> Label5{QStringLiteral("Label5")};  // "GAS INJ. 1".."4"
    QLabel *Label14;         // title
    QPushButton *Command56;  // exit
};
