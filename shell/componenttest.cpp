#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "shell/testpanel.h"
#include "ui/context.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void TestPanel::openComponentTest() {
    show();
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuDiagnostics);
    setTitle(ctx.texts.LangText[9]);
    for (int i = 0; i < 4; ++i) {
        Label18[i]->hide();
        Command64[i]->hide();
    }
    Command38->show();
    for (const auto &[index, option] : Option9.items())
        option->show();
    if (ctx.blocks.VersionCode >= 2) {
        bool hiddenChoiceSelected = false;
        for (int i = 0; i < int(ComponentChoices.size()); ++i) {
            if (ComponentChoices[i].oldFirmwareOnly) {
                hiddenChoiceSelected = hiddenChoiceSelected || Option9[i]->isChecked();
                Option9[i]->hide();
            }
        }
        // This firmware has no injector pulses: a choice the fitter cannot see must not
        // be what TEST pulses.
        if (hiddenChoiceSelected)
            Option9[0]->setChecked(true);
    }
    platform::doEvents();
}

void TestPanel::testClicked() {
    Command38->setEnabled(false);
    if (Option9[0]->isChecked()) {
        platform::messageBox(ctx.texts.LangText[4]);
        writeCommand(ctx, cmd::SwitchTestCommand);
        platform::doEvents();
        Command38->setEnabled(true);
    } else {
        platform::messageBox(ctx.texts.LangText[5]);
        ctx.timers[Timer5ComponentPulse].setEnabled(true);
    }
}

void TestPanel::pulseTick() {
    TestPulseCount += 1;
    if (TestPulseCount == PulsesPerSeries + 1) {
        TestPulseCount = 0;
        Command38->setEnabled(true);
        ctx.timers[Timer5ComponentPulse].setEnabled(false);
        return;
    }
    for (int i = 1; i < int(ComponentChoices.size()); ++i) {
        if (Option9[i]->isChecked()) {
            writeCommand(ctx, cmd::ActuatorPulseCommand(ComponentChoices[i].component));
            return;
        }
    }
}
