#include "link/restwithoutframes.h"
#include "link/carstate.h"
#include "link/commands.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "platform/serialport.h"

void bringToRestWithoutFrames(LinkContext &ctx) {
    if (!ctx.port.isOpen() || lineHeld(ctx))
        return;
    // What a sequence under way had left goes first, then whatever the car was asked
    // that keeps it off rest, and a return owed; the long stream's stop last, as the
    // program's own end sends it.
    if (runningSequence(ctx) != LineSequence::None)
        endSequenceWithoutStream(ctx);
    const bool streamAsked = ctx.link.StreamStopped == 0;
    if (restShown(ctx.link.Car) && !streamAsked)
        return;
    bringToRest(ctx);
    sendSettled(ctx, cmd::LiveStreamStop);
}
