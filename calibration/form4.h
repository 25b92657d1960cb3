#pragma once
#include "calibration/injectorcharacteristic.h"
#include "ui/controls.h"
#include "ui/page.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CharacteristicPlot;

// The injector characteristic window: the gas injector's two-segment line chosen from
// the built-in characteristics or the custom injector file, stepped one value at a time
// and stored in the settings blocks and the custom file. Nothing in the tool opens it.
class Form4 : public Page {
    Q_OBJECT
public:
    explicit Form4(Context &ctx);
    void install() override;

    QComboBox *Combo1;                                         // items 0..6 built in, 7 the file
    ControlArray<QRadioButton> Option1{QStringLiteral("Option1")};  // 0..3, 5, 6
    ControlArray<QPushButton> Command1{QStringLiteral("Command1")}; // 0 "+", 1 "-"
    QPushButton *Command2;                                     // KAYDET
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7;
    CharacteristicPlot *Picture1;

    const InjectorCharacteristicEditor &editor() const { return editor_; }

private:
    void choose(int item);
    void step(int element);
    void store();
    // graf: the boxes and the plot from the editor's values.
    void graf();

    InjectorCharacteristicEditor editor_;
};

// The 400 x 400 plot: grid lines, the line as chosen dotted behind the line as edited.
class CharacteristicPlot : public QWidget {
    Q_OBJECT
public:
    CharacteristicPlot();
    // Nothing is drawn until a line is given.
    void setLines(const CharacteristicLine &reference, const CharacteristicLine &line, float dgas);
    QSize sizeHint() const override { return {400, 400}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool drawn_ = false;
    CharacteristicLine reference_{};
    CharacteristicLine line_{};
    float dgas_ = 0;
};
