#include "link/petrolswitch.h"
#include "link/jobcodes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/wait.h"

void benzkontrol(LinkContext &ctx) {
    // 1.
    ctx.flags.PetrolSwitchDone = 0;
    ctx.flags.DelayDone = 0;
    // 2.
    ctx.progress.hidePromptButtons();
    ctx.progress.setBarShown(false);
    // 3. Late input of a stream that is still stopping goes through first. The stream
    // mode is set only afterwards, together with the job: set before, a late frame would
    // run whatever job was left posted (23 stops the stream and sets mode 0, and the
    // request below would then go unheard for ever).
    platform::waitUntil("UnsolicitedQuiet", [&] { return ctx.link.UnsolicitedBusy != 1; });
    // 4, 5.
    ctx.jobs.JobCode = JobPetrolSwitch;
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    // 6, 7.
    ctx.timers[Timer25PetrolSwitchRepeat].setEnabled(true);
    platform::waitUntil("PetrolSwitchDone", [&] { return ctx.flags.PetrolSwitchDone != 0; });
    // 8.
    ctx.timers[Timer25PetrolSwitchRepeat].setEnabled(false);
    // 9. 500 ms after job 22 stopped the stream.
    platform::waitUntil("PetrolSwitchStreamStopped", [&] { return ctx.flags.DelayDone != 0; });
}

void installPetrolSwitch(LinkContext &ctx) {
    ctx.timers[Timer25PetrolSwitchRepeat].setTick([&ctx] {
        ctx.jobs.JobCode = JobPetrolSwitch;
        ctx.port.clearInput();
        ctx.link.EchoPending = 1;
        ctx.link.ExpectedLength = LongFrameLength;
        writeCommand(ctx, cmd::LiveStreamStart);
    });
}
