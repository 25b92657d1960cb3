#pragma once
#include "ui/controls.h"
#include <QWidget>

class QLabel;
class QPushButton;

// The About window: the product's logos and lines, and its close button.
class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);

    QLabel *Picture1;
    QLabel *Picture2;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QPushButton *Command1;  // KAPAT
};
