#include "link/petrolswitch.h"
#include "calibration/form2.h"
#include "link/context.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include <QProgressBar>
#include <QPushButton>

void benzkontrol(Context &ctx) {
    Form2 &form2 = ctx.form2;
    // 1.
    ctx.flags.PetrolSwitchDone = 0;
    ctx.flags.DelayDone = 0;
    // 2.
    form2.Command1->hide();
    form2.Command2->hide();
    form2.Command3->hide();
    form2.ProgressBar1->hide();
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

void installPetrolSwitch(Context &ctx) {
    ctx.timers[Timer25PetrolSwitchRepeat].setTick([&ctx] {
        ctx.jobs.JobCode = JobPetrolSwitch;
        ctx.port.clearInput();
        ctx.link.EchoPending = 1;
        ctx.link.ExpectedLength = LongFrameLength;
        writeCommand(ctx, cmd::LiveStreamStart);
    });
}
