#include "calibration/form2.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Form2::Form2(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("VELNOR"));
    auto *layout = new QVBoxLayout(this);

    Label1 = named<QLabel>("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    layout->addWidget(Label1);
    for (int i = 0; i < 3; ++i) {
        auto *label = Label2.add(i, new QLabel);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    ProgressBar1 = named<QProgressBar>("ProgressBar1");
    ProgressBar1->setRange(0, 40);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProgressBar1);

    auto *buttons = new QHBoxLayout;
    Command1 = named<QPushButton>("Command1", QStringLiteral("TAMAM"));
    Command2 = named<QPushButton>("Command2", QStringLiteral("ÇIKIŞ"));
    Command3 = named<QPushButton>("Command3", QStringLiteral("GERİ"));
    Command4 = named<QPushButton>("Command4", QStringLiteral("KAPAT"));
    for (auto *button : {Command1, Command2, Command3, Command4})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    resize(420, 200);
}
