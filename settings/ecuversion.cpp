#include "settings/ecuversion.h"
#include "settings/ecublocks.h"
#include "ui/context.h"
#include "ui/screen.h"

void ecuversion(Context &ctx) {
    if (const auto text = versionText(ctx.blocks.VersionCode))
        ctx.screen.showEcuVersion(*text);
}
