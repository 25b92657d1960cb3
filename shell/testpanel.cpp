#include "shell/testpanel.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/quietline.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "ui/colours.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include "ui/petrolnottold.h"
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

    // The link lost with cylinders on gas: their buttons can no longer take them back,
    // and the exit, which leaving the page needs, is what the fitter has left.
    connect(&ctx.port, &platform::SerialPort::vanished, this, [this] {
        if (FlowTestActive == 1)
            Command46->setEnabled(true);
    });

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

void TestPanel::showEveryCylinderOnPetrol() {
    for (int i = 0; i < 4; ++i) {
        showCylinder(i, false);
        Command64[i]->setEnabled(true);
    }
    Command46->setEnabled(true);
}

bool TestPanel::anyCylinderOnGas() const {
    for (bool onGas : CylinderOnGas)
        if (onGas)
            return true;
    return false;
}

void TestPanel::timedWait() {
    ctx.flags.DelayDone = 0;
    ctx.timers[Timer1Pause].setEnabled(true);
    platform::waitUntil("TestStepPause", [this] { return ctx.flags.DelayDone != 0; });
}

void TestPanel::tellTestNotRun() {
    platform::messageBox(ui::text(ui::Msg::TestNotRun, ctx.texts.LangIndex), platform::Buttons::Ok, {},
                         platform::Icon::Exclamation);
}

bool TestPanel::send(const Command &command) {
    // A port that went away while the command waited its turn took nothing either.
    return !linkLost(ctx) && sendLineCommand(ctx, command) && !linkLost(ctx);
}

bool TestPanel::run(const Sequence &steps) {
    for (const SequenceStep &step : steps) {
        if (linkLost(ctx))
            return false;
        if (step.flushBefore)
            ctx.port.clearInput();
        if (!send(step.command))
            return false;
        if (step.waitAfter)
            timedWait();
    }
    return !linkLost(ctx);
}

void TestPanel::backToMenu() {
    hide();
    menuac(ctx);
    ctx.screen.showSubMenu(MenuDiagnostics);
}

void TestPanel::exitClicked() {
    // An opening or a switch still sending finishes first; the exit is clicked again.
    if (SequenceRunning)
        return;
    backToMenu();
    if (FlowTestActive == 1) {
        // A line that never went quiet is an ECU that hears none of its stops: nothing
        // more is sent into it. The fitter was told it could not be reached, and the
        // channel mode's end is owed to the first exchange once it answers.
        if (!awaitQuietLine(ctx)) {
            FlowTestActive = 0;
            showEveryCylinderOnPetrol();
            owePetrolReturn(ctx, false);
            return;
        }
        // Cylinders left on gas go back to petrol before the channel mode ends, so the
        // ECU never keeps a cylinder on gas after the test.
        const bool leftChannelMode = restoreCylinders() && send(cmd::ChannelModeLeave);
        FlowTestActive = 0;
        if (!leftChannelMode) {
            // The link is lost: the ECU may run cylinders on gas in channel mode. The
            // fitter is told, and the search that finds the ECU again, which the next
            // opening needs, takes it back first: the page opens again on petrol.
            showEveryCylinderOnPetrol();
            tellPetrolNotTold(ctx);
        } else if (!exitHeard(ctx.link.Car)) {
            // No stream runs to show what the ECU made of the way back: it is owed,
            // quietly, and the first exchange pays it before anything else.
            owePetrolReturn(ctx, false);
        }
    }
}
