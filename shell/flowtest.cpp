#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "shell/testpanel.h"
#include "ui/context.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
bool pairMode(const Context &ctx) { return ctx.blocks.VersionCode >= 2; }
}  // namespace

void TestPanel::openFlowTest() {
    // A read leaves the line idle, whether or not it succeeded.
    const SettingsRead read = readSettingsUnlessRead(ctx);
    if (read != SettingsRead::AlreadyRead)
        ctx.link.RequestMode = ModeIdle;
    if (read == SettingsRead::Failed)
        return;
    show();
    menukapat(ctx);
    ctx.screen.hideSubMenu(MenuDiagnostics);
    SequenceRunning = true;
    setTitle(ctx.texts.LangText[21]);
    for (int i = 0; i < 4; ++i) {
        Label18[i]->show();
        Command64[i]->show();
    }
    Command38->hide();
    for (const auto &[index, option] : Option9.items())
        option->hide();

    platform::doEvents();
    waitWhileUnsolicited();
    postJob(ctx, JobNone);
    ctx.port.clearInput();
    run(openingSequence());
    FlowTestActive = 1;
    SequenceRunning = false;
    platform::doEvents();
}

void TestPanel::cylinderClicked(int i) {
    if (SequenceRunning)
        return;
    SequenceRunning = true;
    if (!pairMode(ctx)) {
        const bool toGas = !CylinderOnGas[i];
        waitWhileUnsolicited();
        sendLineCommand(ctx, cmd::ChannelCommand(toGas ? CylinderSelect[i] : channel::RestoreAll));
        showCylinder(i, toGas);
        for (int other = 0; other < 4; ++other)
            if (other != i)
                Command64[other]->setEnabled(!toGas);
        Command46->setEnabled(!toGas);
    } else {
        const CylinderPair &pair = CylinderPairs[pairOfButton(i)];
        const bool toGas = !CylinderOnGas[pair.firstButton];
        waitWhileUnsolicited();
        postJob(ctx, JobNone);
        run(toGas ? pairToGasSequence(pair) : pairToPetrolSequence(pair));
        showCylinder(pair.firstButton, toGas);
        showCylinder(pair.secondButton, toGas);
        if (toGas) {
            Command46->setEnabled(false);
        } else {
            const CylinderPair &other = CylinderPairs[1 - pairOfButton(i)];
            if (!CylinderOnGas[other.firstButton])
                Command46->setEnabled(true);
        }
    }
    SequenceRunning = false;
}

void TestPanel::restoreCylinders() {
    if (!anyCylinderOnGas())
        return;
    SequenceRunning = true;
    if (!pairMode(ctx)) {
        sendLineCommand(ctx, cmd::ChannelRestoreAll);
    } else {
        for (const CylinderPair &pair : CylinderPairs)
            if (CylinderOnGas[pair.firstButton])
                run(pairToPetrolSequence(pair));
    }
    for (int i = 0; i < 4; ++i) {
        showCylinder(i, false);
        Command64[i]->setEnabled(true);
    }
    Command46->setEnabled(true);
    SequenceRunning = false;
}

void TestPanel::leaveChannelModeAtProgramEnd() {
    // The program may end from inside a wait: nothing here waits, the commands go out
    // back to back and are flushed before the process goes.
    if (FlowTestActive != 1 || !ctx.port.isOpen())
        return;
    if (anyCylinderOnGas()) {
        if (!pairMode(ctx)) {
            writeCommand(ctx, cmd::ChannelRestoreAll);
        } else {
            for (const CylinderPair &pair : CylinderPairs)
                if (CylinderOnGas[pair.firstButton])
                    writeCommand(ctx, cmd::ChannelCommand(pair.restore));
        }
    }
    writeCommand(ctx, cmd::ChannelModeLeave);
    FlowTestActive = 0;
    ctx.port.flushOutput();
}
