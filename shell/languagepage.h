#pragma once
#include "ui/controls.h"
#include <QFrame>

class QComboBox;
class QLabel;
class QPushButton;

// The language and communication page (Frame34): the language list Combo5. A choice
// is written to the language choice file at once and takes effect at the next start.
class LanguagePage : public QFrame {
    Q_OBJECT
public:
    explicit LanguagePage(QWidget *parent = nullptr);

    ControlArray<QLabel> Label21{QStringLiteral("Label21")};  // item 2: "Language"
    QComboBox *Combo5;
    QPushButton *Command19;  // exit
};
