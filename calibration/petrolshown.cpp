#include "calibration/petrolshown.h"
#include "link/carstate.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/sequences.h"
#include "platform/wait.h"
#include "ui/context.h"
#include "ui/petrolnottold.h"

namespace {

// Waits for the frames to tell: the car shown on petrol, or a frame made after the
// return showing it on gas. A good line tells within a few frames; a silent or garbled
// one runs out the bound.
bool framesShowPetrol(Context &ctx) {
    const CarState &car = ctx.link.Car;
    platform::waitUntilWithin("PetrolShown", SequenceEndMs,
                              [&] { return petrolShown(car) || car.ShownUnheard || linkLost(ctx); });
    return petrolShown(car) && !linkLost(ctx);
}

}  // namespace

bool petrolShownOrTold(Context &ctx) {
    if (framesShowPetrol(ctx))
        return true;
    if (!linkLost(ctx)) {
        for (const Command &command : CalibrationExitCommands)
            sendLineCommand(ctx, command);
        if (framesShowPetrol(ctx))
            return true;
    }
    tellPetrolNotTold(ctx);
    return false;
}
