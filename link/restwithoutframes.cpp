#include "link/restwithoutframes.h"
#include "link/linkcontext.h"
#include "link/linkstate.h"
#include "link/sequences.h"
#include "platform/serialport.h"

void bringToRestWithoutFrames(LinkContext &ctx) {
    if (!ctx.port.isOpen() || lineHeld(ctx))
        return;
    if (runningSequence(ctx) != LineSequence::None)
        endSequenceWithoutStream(ctx);
    const bool streamAsked = ctx.link.StreamStopped == 0;
    if (!streamAsked && ctx.link.PetrolReturnDue == 0)
        return;
    owePetrolReturn(ctx);
    sendPetrolReturnIfDue(ctx);
    if (streamAsked)
        stopUnaskedStream(ctx);
}
