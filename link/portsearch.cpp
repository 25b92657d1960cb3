#include "link/portsearch.h"
#include "link/jobcodes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "platform/waitgate.h"
#include <utility>

namespace {

constexpr int LastPort = 18;
// Timer19: the first tick of a search at its design interval, then one cycle every 7 s,
// or every second while no COM18 can be opened.
constexpr int CycleMs = 7000;
constexpr int NoLastPortRetryMs = 1000;

// kombul1 .. kombul18: the probe of port N, which hands on to port N + 1. Any fault
// from the open to the end (no such port, in use, gone during the probe) passes the
// port over, as one that cannot be opened.
template <int N>
void kombul(LinkContext &ctx) {
    LinkState &link = ctx.link;
    const QString &text51 = ctx.lang[51];
    bool opened = ctx.port.open(N);
    const QString &denied = ctx.port.deniedDevice();
    if (!denied.isEmpty() && !link.DeniedDevices.contains(denied))
        link.DeniedDevices << denied;
    if (opened) {
        sor(ctx);
        if (link.ProbeAnswer == 1 && ctx.port.isOpen()) {
            link.PortLabel = text51 + QStringLiteral(" (COM%1)").arg(N);
            ctx.status.showStatus(StatusTone::Connected, link.PortLabel);
            link.EcuConnected = 1;
            ctx.timers[Timer19PortSearch].setEnabled(false);
            for (std::function<void()> &work : std::exchange(link.AfterSearch, {}))
                platform::later(&ctx.port, std::move(work));
            return;
        }
        opened = ctx.port.isOpen();
        link.PortOpenedInCycle = 1;
        ctx.port.close();
    }
    if constexpr (N < LastPort) {
        kombul<N + 1>(ctx);
    } else if (opened) {
        ctx.status.showSearchFailed(ctx.lang[52], link.DeniedDevices);
    } else {
        // No COM18 says "no serial port" only when no other port opened either: with an
        // adapter in, the ECU is what did not answer.
        ctx.status.showSearchFailed(ctx.lang[link.PortOpenedInCycle == 1 ? 52 : 53], link.DeniedDevices);
        platform::Timer &cycle = ctx.timers[Timer19PortSearch];
        cycle.setEnabled(false);
        cycle.setInterval(NoLastPortRetryMs);
        cycle.setEnabled(true);
    }
}

constexpr auto kombul1 = &kombul<1>;

// One search cycle; the tick leaves Timer19 running, so a new cycle starts every 7 s
// until a port answers.
void searchCycle(LinkContext &ctx) {
    // Whatever was under way on the ECU found before is over: the page opened on the
    // ECU found now starts from nothing pending.
    endEverySequence(ctx);
    ctx.link.EcuSettingsRead = 0;
    ctx.link.EcuMayHaveChanged = 1;
    ctx.link.DeniedDevices.clear();
    ctx.link.PortOpenedInCycle = 0;
    ctx.timers[Timer19PortSearch].setInterval(CycleMs);
    ctx.status.showStatus(StatusTone::Searching, ctx.lang[42]);
    kombul1(ctx);
}

}  // namespace

void sor(LinkContext &ctx) {
    ctx.link.ProbeAnswer = 0;
    ctx.jobs.JobCode = JobNone;
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    ctx.timers[Timer6ProbeTimeout].setEnabled(true);
    platform::waitUntil("ProbeAnswer", [&] { return ctx.link.ProbeAnswer != 0; });
    ctx.jobs.JobCode = JobLiveStop;
}

void installPortSearch(LinkContext &ctx) {
    // A cycle waits for each probe's answer, and a tick never waits: the tick starts the
    // cycle after it has returned. A tick that comes while a cycle still probes is
    // passed over.
    platform::Timer &cycle = ctx.timers[Timer19PortSearch];
    cycle.setTick([&ctx, &cycle] {
        if (ctx.link.SearchCycleRunning == 1)
            return;
        ctx.link.SearchCycleRunning = 1;
        platform::later(&cycle, [&ctx] {
            searchCycle(ctx);
            ctx.link.SearchCycleRunning = 0;
        });
    });
    // The found port went away (the adapter unplugged): the ECU is no longer
    // connected and what was read from it no longer stands. No search starts here: one
    // would take the link from under the page in view. The status box says the link is
    // lost and that a main button searches again, as it does.
    QObject::connect(&ctx.port, &platform::SerialPort::vanished, &ctx.port, [&ctx] {
        if (ctx.link.EcuConnected == 0)
            return;  // a port lost during its probe is passed over by the search
        ctx.link.EcuConnected = 0;
        ctx.link.EcuSettingsRead = 0;
        ctx.link.EcuMayHaveChanged = 1;
        ctx.timers[Timer21Watchdog].setEnabled(false);
        // No frame can carry a sequence any more.
        endEverySequence(ctx);
        ctx.status.showLinkLost();
    });
    // The probe's time-out. An answer the receive event has accepted stands: the
    // boot-loader's message box may still be open when the time-out comes.
    ctx.timers[Timer6ProbeTimeout].setTick([&ctx] {
        ctx.timers[Timer6ProbeTimeout].setEnabled(false);
        if (ctx.link.ProbeAnswer == 0)
            ctx.link.ProbeAnswer = 2;
    });
}

bool linkLost(const LinkContext &ctx) { return ctx.link.EcuConnected == 0 || !ctx.port.isOpen(); }

void afterPortSearch(LinkContext &ctx, std::function<void()> work) {
    ctx.link.AfterSearch.push_back(std::move(work));
}

bool awaitPortSearch(LinkContext &ctx) {
    platform::Timer &search = ctx.timers[Timer19PortSearch];
    if (search.enabled())
        return false;
    if (ctx.link.EcuConnected == 0) {
        // Every search begins as the first: its first cycle a tick after the press, not
        // a whole cycle after it as the last search left the timer, and the status box
        // says from the press that it searches.
        search.setInterval(TimerBank::designInterval(Timer19PortSearch));
        ctx.status.showStatus(StatusTone::Searching, ctx.lang[42]);
        search.setEnabled(true);
    }
    // The search ends only when an ECU answers: the fitter can still end the program.
    const platform::ProgramEndOffered endOffered;
    platform::waitUntil("PortSearchEnded", [&] { return !search.enabled(); });
    return true;
}
