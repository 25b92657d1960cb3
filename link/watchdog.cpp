#include "link/watchdog.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "shell/texts.h"
#include <QLineEdit>

namespace {

// The status box alternates between its two texts on each silent tick.
void blinkStatus(Context &ctx) {
    QLineEdit *status = ctx.form1.Text1[0];
    if (textColour(status) == colours::LightBlue)
        ctx.form1.showStatus(colours::LightRed, ctx.texts.LangText[43]);
    else
        ctx.form1.showStatus(colours::LightBlue, ctx.texts.LangText[42]);
}

}  // namespace

void installReceptionWatchdog(Context &ctx) {
    ctx.timers[Timer21Watchdog].setTick([&ctx] {
        if (ctx.link.RequestMode != ModeLiveStream)
            return;
        ctx.blocks.EcuSettingsRead = 0;
        blinkStatus(ctx);
        ctx.port.clearInput();
        ctx.link.EchoPending = 1;
        ctx.link.ExpectedLength = LongFrameLength;
        writeCommand(ctx, cmd::LiveStreamStart);
    });
}
