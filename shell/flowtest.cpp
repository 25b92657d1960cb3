#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/quietline.h"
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
    // A line that never goes quiet was told; the page is left as it was found.
    if (!awaitQuietLine(ctx)) {
        SequenceRunning = false;
        backToMenu();
        return;
    }
    postJob(ctx, JobNone);
    ctx.port.clearInput();
    // Should the link go while the channel mode is asked for, the ECU may be in it all
    // the same: the exit then says so.
    const bool opened = run(openingSequence());
    FlowTestActive = 1;
    SequenceRunning = false;
    platform::doEvents();
    if (!opened)
        tellTestNotRun();
}

void TestPanel::cylinderClicked(int i) {
    if (SequenceRunning)
        return;
    // With the link lost nothing reaches the ECU: the cylinders stay as they are shown,
    // and the fitter is told why.
    if (linkLost(ctx)) {
        tellTestNotRun();
        return;
    }
    SequenceRunning = true;
    // A line that never goes quiet was told already.
    const bool quiet = awaitQuietLine(ctx);
    const bool switched = quiet && (pairMode(ctx) ? switchPair(i) : switchCylinder(i));
    SequenceRunning = false;
    if (quiet && !switched)
        tellTestNotRun();
}

bool TestPanel::switchCylinder(int i) {
    const bool toGas = !CylinderOnGas[i];
    if (!send(cmd::ChannelCommand(toGas ? CylinderSelect[i] : channel::RestoreAll)))
        return false;
    showCylinder(i, toGas);
    for (int other = 0; other < 4; ++other)
        if (other != i)
            Command64[other]->setEnabled(!toGas);
    Command46->setEnabled(!toGas);
    return true;
}

bool TestPanel::switchPair(int i) {
    const CylinderPair &pair = CylinderPairs[pairOfButton(i)];
    const bool toGas = !CylinderOnGas[pair.firstButton];
    postJob(ctx, JobNone);
    if (!run(toGas ? pairToGasSequence(pair) : pairToPetrolSequence(pair)))
        return false;
    showCylinder(pair.firstButton, toGas);
    showCylinder(pair.secondButton, toGas);
    if (toGas) {
        Command46->setEnabled(false);
    } else {
        const CylinderPair &other = CylinderPairs[1 - pairOfButton(i)];
        if (!CylinderOnGas[other.firstButton])
            Command46->setEnabled(true);
    }
    return true;
}

bool TestPanel::restoreCylinders() {
    if (!anyCylinderOnGas())
        return true;
    SequenceRunning = true;
    bool restored = true;
    if (!pairMode(ctx)) {
        restored = send(cmd::ChannelRestoreAll);
    } else {
        for (const CylinderPair &pair : CylinderPairs)
            if (restored && CylinderOnGas[pair.firstButton])
                restored = run(pairToPetrolSequence(pair));
    }
    if (restored)
        showEveryCylinderOnPetrol();
    SequenceRunning = false;
    return restored;
}

void TestPanel::leaveChannelModeAtProgramEnd() {
    // The program may end from inside a wait: nothing here waits, the commands go out
    // back to back and are flushed before the process goes. An end that brought the car
    // to rest already (link/sequences.h bringToRest) leaves nothing to send.
    if (FlowTestActive != 1 || !ctx.port.isOpen())
        return;
    FlowTestActive = 0;
    if (restAsked(ctx.link.Car))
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
    ctx.port.flushOutput();
}
