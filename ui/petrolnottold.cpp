/*
 * Marks the return to petrol as owed and, unless it was owed already, warns the fitter in the
 * chosen language.
 */
#include "ui/petrolnottold.h"
#include "link/sequences.h"
#include "platform/dialogs.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/texts.h"

void tellPetrolNotTold(Context &ctx) {
    if (!owePetrolReturn(ctx, true))
        return;  // the fitter was told of this debt already
    // An exclamation box with only an Ok button.
    platform::messageBox(ui::text(ui::Msg::PetrolNotTold, ctx.texts.LangIndex), platform::Buttons::Ok, {},
                         platform::Icon::Exclamation);
}
