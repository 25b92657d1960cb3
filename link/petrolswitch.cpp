#include "link/petrolswitch.h"
#include "link/jobcodes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/quietline.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "platform/waitgate.h"

namespace {

// The switch ends without the car shown on petrol: what it asked for, a return to
// petrol no frame showed, is owed, and the fitter is told as for a failed read.
void tellPetrolSwitchFailed(LinkContext &ctx) {
    if (ctx.jobs.PetrolForceSent != 0 || ctx.flags.PetrolNotShown != 0)
        owePetrolReturn(ctx, false);
    ctx.jobs.PetrolForceSent = 0;
    ctx.flags.TransferFailed = 1;
    tellEcuNotReached(ctx);
}

// The progress window over the disabled main window and the status box, light blue,
// both saying that the tool waits for data from the ECU, until the switch's first frame
// (job 22 hides the window, the frame paints the status) or its give-up. Once frames
// came the switch is the fitter's (its prompt) or ends by itself; a lost link's status
// box says what to press, and a progress window already shown keeps its view.
void showWaitingForEcu(LinkContext &ctx) {
    if (ctx.flags.PetrolSwitchDone != 0 || linkLost(ctx))
        return;
    ctx.status.showStatus(StatusTone::Searching, ctx.lang[42]);
    if (ctx.progress.isShown())
        return;
    ctx.progress.showText(ctx.lang[42]);
}

// Waits until done() holds or the ECU has been silent for 10 s; true when done() holds.
bool waitHeard(LinkContext &ctx, const char *name, const std::function<bool()> &done) {
    const auto over = [&] { return done() || ctx.flags.PetrolSwitchSilent != 0; };
    if (!platform::waitUntilWithin(name, WaitShownAfterMs, over)) {
        showWaitingForEcu(ctx);
        platform::waitUntil(name, over);
    }
    return done();
}

bool gaveUp(LinkContext &ctx) {
    endSilentPetrolSwitch(ctx);
    return false;
}

}  // namespace

// Nothing heard: the switch ends as a failed read does. Nothing goes on asking, and a
// stream that a late answer starts is stopped on its first frame; no stream is asked
// for meanwhile, so nothing waits for that stop.
void endSilentPetrolSwitch(LinkContext &ctx) {
    ctx.timers[Timer25PetrolSwitchRepeat].setEnabled(false);
    ctx.timers[Timer21Watchdog].setEnabled(false);
    ctx.link.StreamStopped = 1;
    ctx.jobs.JobCode = JobLiveStop;
    ctx.jobs.PetrolRequestSent = 0;
    ctx.flags.PetrolSwitchSilent = 1;
    ctx.link.EcuMayHaveChanged = 1;
    tellPetrolSwitchFailed(ctx);
}

bool benzkontrol(LinkContext &ctx) {
    // A new exchange with the ECU begins with the switch: none begins once the window's
    // close is kept, which is carried out here instead.
    platform::closeIfKept();
    // The port was lost since it was found: search again first. A search that is
    // running already is not waited on from here; nothing is sent and the caller stops.
    if (ctx.link.EcuConnected == 0 && (!awaitPortSearch(ctx) || ctx.link.EcuConnected == 0))
        return false;
    // A stop of the stream still waiting for its frame (the search's) is pointless: the
    // switch's own request below asks for the stream again, and the switch takes the
    // stop's place. Any other sequence under way (a page's exit chain) ends before the
    // switch begins.
    const bool tookOverStop = takeOverStreamStop(ctx, JobPetrolSwitch);
    if (!tookOverStop && !awaitSequenceEnd(ctx)) {
        ctx.flags.TransferFailed = 1;  // the program load holds the line
        return false;
    }
    ctx.flags.PetrolSwitchDone = 0;
    ctx.flags.DelayDone = 0;
    ctx.flags.PetrolSwitchSilent = 0;
    ctx.flags.PetrolNotShown = 0;
    ctx.jobs.PetrolForceSent = 0;
    // Should the switch show its prompt, the progress window has no buttons or bar.
    ctx.progress.hidePromptButtons();
    ctx.progress.setBarShown(false);
    if (!tookOverStop) {
        // The line quiet first. The stream mode is set only afterwards, together with
        // the job: set before, a late frame would run whatever job was left posted (23
        // stops the stream and sets mode 0, and the request below would then go unheard
        // for ever).
        if (!awaitQuietLine(ctx))
            return gaveUp(ctx);
        // The stream's frames run the switch: an ECU on gas is asked over to petrol,
        // then the stream is stopped.
        postJob(ctx, JobPetrolSwitch);
    }
    // The silence timer runs from the request; every frame of the switch starts it
    // afresh (job 21), and job 22 stops it.
    ctx.timers[Timer27PetrolSwitchSilence].restart();
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    // The request goes again every 700 ms until a frame has been handled.
    ctx.timers[Timer25PetrolSwitchRepeat].setEnabled(true);
    if (!waitHeard(ctx, "PetrolSwitchDone", [&] { return ctx.flags.PetrolSwitchDone != 0; }))
        return gaveUp(ctx);
    ctx.timers[Timer25PetrolSwitchRepeat].setEnabled(false);
    // 500 ms after job 22 stopped the stream.
    const auto stopped = [&] { return ctx.flags.DelayDone != 0; };
    if (!waitHeard(ctx, "PetrolSwitchStreamStopped", [&] { return stopped() || ctx.jobs.PetrolRequestSent != 0; }))
        return gaveUp(ctx);
    if (!stopped()) {
        // The prompt asks the fitter to turn the car's switch to petrol: the wait is his,
        // and may last. He can still end the program, as during a search.
        const platform::ProgramEndOffered endOffered;
        if (!waitHeard(ctx, "PetrolSwitchTurned", stopped))
            return gaveUp(ctx);
    }
    // The ECU answers and streams, but its frames showed gas after every 16 16 0F.
    if (ctx.flags.PetrolNotShown != 0) {
        tellPetrolSwitchFailed(ctx);
        return false;
    }
    return true;
}

void installPetrolSwitch(LinkContext &ctx) {
    ctx.timers[Timer25PetrolSwitchRepeat].setTick([&ctx] {
        ctx.jobs.JobCode = JobPetrolSwitch;
        ctx.port.clearInput();
        ctx.link.EchoPending = 1;
        ctx.link.ExpectedLength = LongFrameLength;
        writeCommand(ctx, cmd::LiveStreamStart);
    });
    ctx.timers[Timer27PetrolSwitchSilence].setTick([&ctx] {
        ctx.timers[Timer27PetrolSwitchSilence].setEnabled(false);
        ctx.flags.PetrolSwitchSilent = 1;
    });
}
