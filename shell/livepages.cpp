/*
 * Opens and leaves the live data and injection times pages, and connects their buttons and the
 * main menu openers. Opening shows the page and requests the long live stream, sending the start
 * command a second time. Leaving does not stop the stream directly: it posts a job that the frame
 * engine runs on the next long frames, either JobLiveStop or the petrol switch chain ending in it.
 * The fuel button also only posts a job chain. installLivePages attaches the long-frame display
 * and graph step to the engine and connects all the buttons.
 */
#include "shell/livepages.h"
#include "link/context.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livepagestate.h"
#include "link/livevalues.h"
#include "link/petrolswitch.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/timerbank.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "shell/datalog.h"
#include "shell/form1.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "shell/livedisplay.h"
#include "shell/livepagejobs.h"
#include "shell/mainmenu.h"
#include <QPushButton>

void fuelSwitchClicked(Context &ctx) {
    Frame12 &page = *ctx.form1.livePage;
    // The button stays disabled until a switch job in the chain re-enables it, which prevents a
    // second click mid-chain. A button showing petrol starts the gas chain; otherwise the petrol
    // chain starts.
    page.Command54->setEnabled(false);
    saveJobToResume(ctx.jobs);
    ctx.jobs.JobCode = page.FuelButtonOnPetrol ? JobLiveGasEnter : JobLivePetrol;
}

namespace {

// The 50 ms one-shot wait of the openers.
void wait50ms(Context &ctx) {
    // DelayDone is cleared before the timer starts, so only a change after this point ends the
    // wait.
    ctx.flags.DelayDone = 0;
    ctx.timers[Timer26ShortPause].setEnabled(true);
    platform::waitUntil("Delay50ms", [&] { return ctx.flags.DelayDone != 0; });
}

// The stream request and its repeat 50 ms later, for an ECU that missed the first.
void startLiveStream(Context &ctx) {
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    ctx.jobs.KeepAliveCount = 0;
    wait50ms(ctx);
    writeCommand(ctx, cmd::LiveStreamStart);
    wait50ms(ctx);
}

}  // namespace

void openLiveDataPage(Context &ctx) {
    ctx.jobs.KeepAliveCount = 0;
    benzkontrol(ctx);
    // The ECU settings are read only once per run. A failed transfer returns before the page is
    // shown and leaves EcuSettingsRead at 0, so the next open tries again.
    if (ctx.blocks.EcuSettingsRead == 0) {
        ecuoku(ctx);
        if (ctx.flags.TransferFailed == 1)
            return;
        ctx.blocks.EcuSettingsRead = 1;
    }
    ctx.jobs.KeepAliveCount = 0;
    tkonvert(ctx.blocks);
    ctx.form1.livePage->show();
    menukapat(ctx);
    hideDiagnosticsColumn(ctx);
    // No pending job may run on the first frames of the new stream.
    ctx.jobs.JobCode = JobNone;
    startLiveStream(ctx);
}

void openInjectionTimesPage(Context &ctx) {
    ctx.form1.timesPage->show();
    menukapat(ctx);
    hideDiagnosticsColumn(ctx);
    ctx.jobs.JobCode = JobNone;
    if (ctx.link.RequestMode == ModeLiveStream)
        return;  // the long stream already runs
    startLiveStream(ctx);
    platform::doEvents();
}

void leaveLiveDataPage(Context &ctx) {
    // The data log is closed before the page goes away, so no record is written after leaving.
    closeDataLog(ctx);
    ctx.form1.livePage->hide();
    menuac(ctx);
    showDiagnosticsColumn(ctx);
    // With EcuStateBits[2] set the stream is simply stopped. Otherwise JobLivePetrol is followed
    // by JobLivePetrolRelease, which sees the exit flag and posts JobLiveStop.
    if (ctx.live.EcuStateBits[2] == 1) {
        ctx.jobs.JobCode = JobLiveStop;
    } else {
        // Back to petrol and the injector channels restored before the stream stops.
        ctx.jobs.JobCode = JobLivePetrol;
        ctx.livePage.LiveExitPending = 1;
    }
}

void leaveInjectionTimesPage(Context &ctx) {
    ctx.form1.timesPage->hide();
    menuac(ctx);
    showDiagnosticsColumn(ctx);
    // The times page posts the stop at once, whatever the fuel state.
    ctx.jobs.JobCode = JobLiveStop;
}

void installLivePages(Context &ctx) {
    installLivePageJobs(ctx);
    installDataLog(ctx);
    // The engine is given two callbacks for long frames: one that writes the values and one that
    // draws the graph column.
    ctx.engine.setDisplay(Branch::Long, {[&ctx] { displayLongFrame(ctx); },
                                         [&ctx] { drawGraphSegment(ctx); }});
    Frame12 *page = ctx.form1.livePage;
    QObject::connect(page->Command54, &QPushButton::clicked, page,
                     [&ctx] { fuelSwitchClicked(ctx); });
    QObject::connect(page->Command58, &QPushButton::clicked, page,
                     [&ctx] { leaveLiveDataPage(ctx); });
    Frame4 *times = ctx.form1.timesPage;
    QObject::connect(times->Command56, &QPushButton::clicked, times,
                     [&ctx] { leaveInjectionTimesPage(ctx); });
    MainMenu &menu = ctx.menu;
    QObject::connect(menu.Command16, &QPushButton::clicked, page, [&ctx] { openLiveDataPage(ctx); });
    QObject::connect(menu.Command55, &QPushButton::clicked, times,
                     [&ctx] { openInjectionTimesPage(ctx); });
    // The two openers are enabled only after their handlers are connected.
    menu.Command16->setEnabled(true);
    menu.Command55->setEnabled(true);
    QObject::connect(page->Command67, &QPushButton::clicked, page, [&ctx] { startDataLog(ctx); });
}
