#include "link/portsearch.h"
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
    // A test that cannot reach the ECU does not run: no fitter is asked to listen for a
    // part that is never driven. The prompt waits for him, so the link is looked at
    // again once he has read it.
    const auto reachable = [this] {
        if (!linkLost(ctx))
            return true;
        tellTestNotRun();
        Command38->setEnabled(true);
        return false;
    };
    if (!reachable())
        return;
    if (Option9[0]->isChecked()) {
        platform::messageBox(ctx.texts.LangText[4]);
        if (!reachable())
            return;
        writeCommand(ctx, cmd::SwitchTestCommand);
        platform::doEvents();
        Command38->setEnabled(true);
    } else {
        platform::messageBox(ctx.texts.LangText[5]);
        if (!reachable())
            return;
        ctx.timers[Timer5ComponentPulse].setEnabled(true);
    }
}

void TestPanel::endPulseSeries() {
    TestPulseCount = 0;
    Command38->setEnabled(true);
    ctx.timers[Timer5ComponentPulse].setEnabled(false);
}

void TestPanel::pulseTick() {
    // The link lost during the series: the pulses left would go nowhere. The series ends
    // and, with the page in view, the fitter is told, after the tick, which never waits.
    if (linkLost(ctx)) {
        endPulseSeries();
        if (isVisible())
            platform::later(this, [this] { tellTestNotRun(); });
        return;
    }
    TestPulseCount += 1;
    if (TestPulseCount == PulsesPerSeries + 1) {
        endPulseSeries();
        return;
    }
    for (int i = 1; i < int(ComponentChoices.size()); ++i) {
        if (Option9[i]->isChecked()) {
            writeCommand(ctx, cmd::ActuatorPulseCommand(ComponentChoices[i].component));
            return;
        }
    }
}
