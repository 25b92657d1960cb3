#pragma once
#include "ui/controls.h"
#include "ui/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The language and communication page (Frame34): the language list Combo5. A choice
// is written to the language choice file at once and takes effect at the next start.
// The masked entry Text11 with Command59 takes the access code that uncovers the expert
// rows of the calibration panels and the live data page's status boxes
// (shell/accesscode.h). Opened from the tools column (opener "LanguagePage"); its exit
// is Command19.
class LanguagePage : public Page {
    Q_OBJECT
public:
    explicit LanguagePage(Context &ctx);
    void install() override;

    ControlArray<QLabel> Label21{QStringLiteral("Label21")};  // item 2: "Language"
    QComboBox *Combo5;
    QLineEdit *Text11;       // the access code, shown as "*"
    QPushButton *Command59;  // takes the access code
    QPushButton *Command19;  // exit

    // The opener (Command18) and the exit; CurrentMenu is left alone by both.
    void open();
    void leave();
    // Command59: a right code uncovers the hidden rows and boxes for the rest of the run;
    // a wrong one changes nothing and says nothing. The entry is emptied either way.
    void accessCodeEntered();
};
