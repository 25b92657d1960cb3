#include "link/sending.h"
#include "link/jobcodes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sequences.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/timer.h"
#include "platform/wait.h"
#include "platform/waitgate.h"

namespace {
// The stream's input came just now, as the command leaves: a good frame within the quiet
// timer's length, or input nobody asked for. Only a stop sent so can the stream's end
// show heard.
bool streamSeen(const LinkContext &ctx) {
    const LinkState &link = ctx.link;
    if (link.UnsolicitedBusy == 1)
        return true;
    const QElapsedTimer &frame = link.Car.SinceFrame;
    return frame.isValid() &&
           double(frame.elapsed()) * platform::timeScale() < ctx.timers[Timer24UnsolicitedQuiet].interval();
}
}  // namespace

void writeCommand(LinkContext &ctx, const Command &command) {
    payWhatIsOwed(ctx, command);
    LinkState &link = ctx.link;
    // A stop ends the stream it names. The long stream's stop written while the short
    // stream is asked for leaves the short stream's sequence (a calibration exit)
    // running, as its frames will show.
    if (command == cmd::LiveStreamStart || command == cmd::CalibrationStreamStart)
        link.StreamStopped = 0;
    else if ((command == cmd::LiveStreamStop && link.RequestMode != ModeCalibrationStream) ||
             (command == cmd::CalibrationStreamStop && link.RequestMode != ModeLiveStream))
        link.StreamStopped = 1;
    // What the car was asked, as the command leaves the port.
    if (ctx.port.isOpen())
        noteCommandSent(link.Car, command, streamSeen(ctx));
    QByteArray bytes;
    for (int byte : command)
        bytes.append(char(quint8(byte)));
    ctx.port.write(bytes);
}

void sendRequest(LinkContext &ctx, int requestMode, int expectedLength, const Command &request) {
    // A stream asked for once the window's close is kept begins something new: the close
    // is carried out instead. The petrol switch's request is part of the switch begun.
    const bool streamStart = request == cmd::LiveStreamStart || request == cmd::CalibrationStreamStart;
    if (streamStart && ctx.jobs.JobCode != JobPetrolSwitch)
        platform::closeIfKept();
    payWhatIsOwed(ctx, request);
    ctx.link.RequestMode = requestMode;
    ctx.port.clearInput();
    ctx.link.EchoPending = 1;
    ctx.link.ExpectedLength = expectedLength;
    writeCommand(ctx, request);
}

void sendJobCommand(LinkContext &ctx, const Command &command) {
    ctx.jobs.KeepAliveCount = 0;
    sendSettled(ctx, command);
}

void sendMuted(LinkContext &ctx, const Command &command) {
    ctx.link.ReceiveMuted = 1;
    writeCommand(ctx, command);
    ctx.timers[Timer11Settle].setEnabled(true);
}

void sendSettled(LinkContext &ctx, const Command &command) {
    // Jobs send from inside the receive event, where no event may run: the settle time
    // passes with the thread held, then the input is emptied as the settle timer's tick
    // would. A settle still under way ends in this one, so that the timer runs afresh
    // from the command.
    ctx.timers[Timer11Settle].setEnabled(false);
    platform::pauseWithoutEvents(ctx.timers[Timer11Settle].interval());
    emptyInputBetweenFrames(ctx);
    sendMuted(ctx, command);
}

namespace {
// The 50 ms one-shot wait on Timer26, bounded by its own 50 ms.
void wait50ms(LinkContext &ctx) {
    ctx.flags.DelayDone = 0;
    ctx.timers[Timer26ShortPause].setEnabled(true);
    platform::waitUntilWithin("Delay50ms", ctx.timers[Timer26ShortPause].interval(),
                              [&] { return ctx.flags.DelayDone != 0; });
}
}  // namespace

void startLiveStream(LinkContext &ctx) {
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    ctx.jobs.KeepAliveCount = 0;
    wait50ms(ctx);
    writeCommand(ctx, cmd::LiveStreamStart);
    wait50ms(ctx);
}

void emptyInputBetweenFrames(LinkContext &ctx) {
    const LinkState &link = ctx.link;
    const bool streaming = (link.RequestMode == ModeLiveStream || link.RequestMode == ModeCalibrationStream) &&
                           link.EchoPending == 0 && link.StreamStopped == 0;
    if (streaming && ctx.port.peekByte() == LiveFrameCode)
        return;
    ctx.port.clearInput();
}
