#pragma once
#include "ui/controls.h"
#include "ui/page.h"

class QComboBox;
class QLabel;
class QPushButton;

// The language and communication page (Frame34): the language list Combo5. A choice
// is written to the language choice file at once and takes effect at the next start.
// Opened from the tools column (opener "LanguagePage"); its exit is Command19.
class LanguagePage : public Page {
    Q_OBJECT
public:
    explicit LanguagePage(Context &ctx);
    void install() override;

    ControlArray<QLabel> Label21{QStringLiteral("Label21")};  // item 2: "Language"
    QComboBox *Combo5;
    QPushButton *Command19;  // exit

    // The opener (Command18) and the exit; CurrentMenu is left alone by both.
    void open();
    void leave();
};
