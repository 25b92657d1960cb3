#include "link/receive.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/liveframe.h"
#include "link/readback.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace {

// The input ran dry under a read that the waiting count promised (the port went
// away): the event ends quietly, keeping what it stored so far.
struct InputLost {};

int readByte(LinkContext &ctx) {
    const int byte = ctx.port.readByte();
    if (byte < 0)
        throw InputLost{};
    return byte;
}

void liveFrame(LinkContext &ctx, bool isLong) {
    LinkState &link = ctx.link;
    // The frame into its own copy.
    LiveFrame frame;
    frame.isLong = isLong;
    frame.bytes[0] = link.ReplyCode;
    for (int k = 1; k < frame.length(); ++k)
        frame.bytes[k] = readByte(ctx);

    // A good frame goes to the frame engine. Only a good frame answers the probe: any
    // other device's bytes hold the reply code now and then, but not the markers, and
    // its port must not be taken for the ECU's. Nor does a garbled frame say that the
    // ECU is connected or that it heard what was sent before it, nor keep the watchdog
    // from finding the line silent. A frame that still comes after its stream's stop
    // re-arms nothing: no stream is asked for.
    if (frame.markersGood()) {
        if (link.StreamStopped == 0 && !lineHeld(ctx))
            ctx.timers[Timer21Watchdog].restart();
        ctx.status.showStatus(StatusTone::Connected, link.PortLabel);
        link.ProbeAnswer = 1;
        noteGoodFrame(link.Car, frame, ctx.port.bytesWaiting() >= frame.length());
        emptyInputBetweenFrames(ctx);
        // The ECU answers: a return to petrol it is owed goes before anything else.
        sendPetrolReturnIfDue(ctx);
        calcul(ctx, frame);
        return;
    }

    // Bad frame: the rest of the stream is thrown away as it arrives, until the pause
    // ends. The event returns meanwhile, so that a click waits for the frame's end, never
    // starts inside it: a click that waited for frames there would wait for ever.
    platform::Timer &pause = ctx.timers[Timer3WriteStep];
    pause.setInterval(isLong ? 100 : 50);
    link.BadFramePause = 1;
    pause.setEnabled(true);
    ctx.port.clearInput();
}

// An exchange begun since the bad frame (a request waits for its echo, the injection-type
// query or a read-back reads its answer) owns the input: the pause has nothing more to
// throw away.
bool pauseOutrun(const LinkState &link) {
    return link.EchoPending == 1 || link.DetectionPending == 1 || link.ImageReadback == 1;
}

void configBlock(LinkContext &ctx) {
    LinkState &link = ctx.link;
    link.ProbeAnswer = 1;
    for (int i = 0; i < 75; ++i) {
        const int byte = readByte(ctx);
        if (link.ConfigPass == 0)
            link.ConfigReadA[i] = byte;
        else if (link.ConfigPass == 1)
            link.ConfigReadB[i] = byte;
    }
    ctx.port.clearInput();
    noteAnswer(link.Car);
    link.ConfigPass = link.ConfigPass == 0 ? 1 : 2;
}

void dataBlock(LinkContext &ctx) {
    LinkState &link = ctx.link;
    link.ProbeAnswer = 1;
    const int words = link.ExtendedDataBlock != 0 ? 50 : 22;
    for (int i = 0; i < words; ++i) {
        const int low = readByte(ctx);
        const int high = readByte(ctx);
        if (link.DataPass == 0)
            link.DataReadA[i] = 256 * high + low;
        else if (link.DataPass == 1)
            link.DataReadB[i] = 256 * high + low;
        platform::doEvents();
    }
    ctx.port.clearInput();
    noteAnswer(link.Car);
    link.DataPass = link.DataPass == 0 ? 1 : 2;
}

// The ECU holds no valid program: it answers the stream request with FF. The tool
// then offers its tools menu only.
void bootloaderPath(LinkContext &ctx) {
    // The probing port counts as found; a second FF in this run is dropped.
    ctx.link.ProbeAnswer = 1;
    ctx.link.BootloaderSeen = 1;
    platform::doEvents();
    platform::messageBox(ctx.lang[61]);
    ctx.jobs.JobCode = JobLiveStop;
    ctx.menuRow.toolsOnly();
}

void receive(LinkContext &ctx) {
    LinkState &link = ctx.link;
    platform::SerialPort &port = ctx.port;

    // Muted, or the detection reads its answer itself: the input stays waiting.
    if (port.bytesWaiting() == 0 || link.ReceiveMuted == 1 || link.DetectionPending == 1)
        return;
    if (link.ImageReadback == 1) {
        readbackBranch(ctx);
        return;
    }
    // Input nobody asked for is thrown away. A live frame in it is a stream that runs
    // unasked (on after its stop, or begun by itself): senders wait for it to end. The
    // echo of the tool's own bytes and stray bytes are no stream.
    if (link.RequestMode == ModeIdle) {
        if (link.Unasked.holdsFrame(port.takeInput())) {
            link.UnsolicitedBusy = 1;
            link.SinceUnsolicited.start();
            ctx.timers[Timer24UnsolicitedQuiet].restart();
        }
    } else {
        link.Unasked.forget();
    }
    // The rest of a bad frame's stream.
    if (link.BadFramePause == 1) {
        if (!pauseOutrun(link)) {
            port.clearInput();
            return;
        }
        endBadFramePause(ctx);
    }
    // Only the modes that expect a reply read one; in the others the input waits for a
    // sender to empty it.
    const int mode = link.RequestMode;
    if (mode != ModeLiveStream && mode != ModeConfigRead && mode != ModeCalibrationStream &&
        mode != ModeDataRead)
        return;
    // Not the whole reply yet: the port raises the event again as more arrives.
    if (port.bytesWaiting() < link.ExpectedLength)
        return;
    // The echo of the request. An adapter that returns what the tool sends puts its
    // copy ahead of the ECU's own: the request twice, and the second copy is the echo.
    // No reply code repeats a request's first byte, so a plain line never shows this.
    if (link.EchoPending == 1) {
        if (port.bytesWaiting() < link.ExpectedLength + 3)
            return;
        const QByteArray head = port.peek(6);
        const bool lineEchoes = head.size() == 6 && head.first(3) == head.sliced(3);
        if (lineEchoes && port.bytesWaiting() < link.ExpectedLength + 6)
            return;
        link.LineEchoes = lineEchoes ? 1 : 0;
        if (lineEchoes)
            for (int i = 0; i < 3; ++i)
                readByte(ctx);
        for (int &byte : link.EchoBytes)
            byte = readByte(ctx);
        link.EchoPending = 0;
        noteEcho(link.Car, link.EchoBytes);
    }
    link.ReplyCode = readByte(ctx);
    // FF in answer to the stream request: the ECU holds no valid program.
    const bool streamEcho = link.EchoBytes == cmd::LiveStreamStart;
    if (streamEcho && link.ReplyCode == BootloaderCode && link.BootloaderSeen == 0) {
        bootloaderPath(ctx);
        return;
    }
    // Dispatch; a code that does not fit the mode is dropped, and the next event
    // takes the next byte as a reply code.
    link.EchoBytes[0] = 0;
    link.EchoBytes[1] = 0;
    if (mode == ModeLiveStream && link.ReplyCode == LiveFrameCode)
        liveFrame(ctx, true);
    else if (mode == ModeConfigRead && link.ReplyCode == ConfigBlockCode)
        configBlock(ctx);
    else if (mode == ModeCalibrationStream && link.ReplyCode == LiveFrameCode)
        liveFrame(ctx, false);
    else if (mode == ModeDataRead && link.ReplyCode == DataBlockCode)
        dataBlock(ctx);
}

}  // namespace

void endBadFramePause(LinkContext &ctx) {
    LinkState &link = ctx.link;
    if (link.BadFramePause == 0)
        return;
    link.BadFramePause = 0;
    ctx.timers[Timer3WriteStep].setEnabled(false);
    ctx.timers[Timer3WriteStep].setInterval(250);
    if (!pauseOutrun(link))
        ctx.port.clearInput();
}

void receiveEvent(LinkContext &ctx) {
    try {
        receive(ctx);
    } catch (const InputLost &) {
    }
}

void installReceiveEvent(LinkContext &ctx) {
    ctx.port.setReceiveHandler([&ctx] { receiveEvent(ctx); });
}
