#pragma once
#include "ui/page.h"

class QLabel;
class QPushButton;

// The About window: the product's logos and lines, and its close button. A click on
// the main picture opens it (opener "About").
class Form3 : public Page {
    Q_OBJECT
public:
    explicit Form3(Context &ctx);
    void install() override;

    QLabel *Picture1;
    QLabel *Picture2;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QPushButton *Command1;  // KAPAT
};
