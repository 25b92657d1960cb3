#pragma once
#include "shell/controls.h"
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress and prompt window: shown by the ECU transfers and the petrol switch,
// not modal; the main window is disabled while it shows.
class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1;  // 0..40
    QLabel *Label1;
    ControlArray<QLabel> Label2{QStringLiteral("Label2")};
    QPushButton *Command1;  // TAMAM
    QPushButton *Command2;  // ÇIKIŞ
    QPushButton *Command3;  // GERİ
    QPushButton *Command4;  // KAPAT
};
