#include "shell/form6.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "shell/controls.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int JobClearFaults = 115;
}

Form6::Form6(Context &ctx, QWidget *parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
    List1 = named<QListWidget>("List1");
    Command1 = named<QPushButton>("Command1", QStringLiteral("SİL"));
    Command2 = named<QPushButton>("Command2", QStringLiteral("KAPAT"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    resize(480, 320);

    connect(Command1, &QPushButton::clicked, this, [this] { ctx_.jobs.JobCode = JobClearFaults; });
    connect(Command2, &QPushButton::clicked, this, &QWidget::hide);
}
