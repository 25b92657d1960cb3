#include "shell/testpanel.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/programend.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "ui/colours.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

TestPanel::TestPanel(Context &ctx) : Page(ctx, QStringLiteral("Frame5")) {
    setTitle(QStringLiteral("Eleman Testi"));
    setFlat(false);
    auto *grid = new QGridLayout(this);

    // The switch and the electrovalve on the left, the four injectors on the right.
    const char *choices[] = {"Anahtar", "Elektro - valf", "1. gaz enj.", "2. gaz enj.",
                             "3. gaz enj.", "4. gaz enj."};
    for (int i = 0; i < 6; ++i) {
        auto *option = Option9.add(i, new QRadioButton(QString::fromUtf8(choices[i])));
        if (i < 2)
            grid->addWidget(option, i, 0);
        else
            grid->addWidget(option, i - 2, 1);
    }
    Option9[0]->setChecked(true);

    const char *cylinders[] = {"1. Silindir", "2. Silindir", "3. Silindir", "4. Silindir"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(Label18.add(i, new QLabel(QString::fromUtf8(cylinders[i]))), 4 + i, 0);
        auto *button = Command64.add(i, new QPushButton(QStringLiteral("PETROL")));
        button->setAutoFillBackground(true);
        grid->addWidget(button, 4 + i, 1);
        showCylinder(i, false);
        button->setText(QStringLiteral("PETROL"));
        connect(button, &QPushButton::clicked, this, [this, i] { cylinderClicked(i); });
    }

    Command38 = named<QPushButton>("Command38", QStringLiteral("TEST"));
    Command46 = named<QPushButton>("Command46", QStringLiteral("ÇIKIŞ"));
    grid->addWidget(Command38, 8, 0);
    grid->addWidget(Command46, 8, 1);
    grid->setRowStretch(9, 1);
}

void TestPanel::install() {
    ctx.pages.addOpener(QStringLiteral("ComponentTest"), [this] { openComponentTest(); });
    ctx.pages.addOpener(QStringLiteral("FlowTest"), [this] { openFlowTest(); });
    connect(Command38, &QPushButton::clicked, this, &TestPanel::testClicked);
    connect(Command46, &QPushButton::clicked, this, &TestPanel::exitClicked);
    ctx.timers[Timer5ComponentPulse].setTick([this] { pulseTick(); });

    QPointer<TestPanel> self(this);
    platform::atProgramEnd([self] {
        if (self)
            self->leaveChannelModeAtProgramEnd();
    });
}

void TestPanel::showCylinder(int i, bool onGas) {
    CylinderOnGas[i] = onGas;
    QPushButton *button = Command64[i];
    setButtonColour(button, onGas ? colours::LightGreen : colours::LightRed);
    button->setText(ctx.texts.LangText[onGas ? 19 : 20]);
}

bool TestPanel::anyCylinderOnGas() const {
    for (bool onGas : CylinderOnGas)
        if (onGas)
            return true;
    return false;
}

void TestPanel::waitWhileUnsolicited() {
    platform::waitUntil("UnsolicitedQuiet", [this] { return ctx.link.UnsolicitedBusy != 1; });
}

void TestPanel::timedWait() {
    ctx.flags.DelayDone = 0;
    ctx.timers[Timer1Pause].setEnabled(true);
    platform::waitUntil("TestStepPause", [this] { return ctx.flags.DelayDone != 0; });
}

void TestPanel::run(const Sequence &steps) {
    for (const SequenceStep &step : steps) {
        if (step.flushBefore)
            ctx.port.clearInput();
        sendLineCommand(ctx, step.command);
        if (step.waitAfter)
            timedWait();
    }
}

void TestPanel::exitClicked() {
    // An opening or a switch still sending finishes first; the exit is clicked again.
    if (SequenceRunning)
        return;
    hide();
    menuac(ctx);
    ctx.screen.showSubMenu(MenuDiagnostics);
    if (FlowTestActive == 1) {
        waitWhileUnsolicited();
        // Cylinders left on gas go back to petrol before the channel mode ends, so the
        // ECU never keeps a cylinder on gas after the test.
        restoreCylinders();
        sendLineCommand(ctx, cmd::ChannelModeLeave);
        FlowTestActive = 0;
    }
}
