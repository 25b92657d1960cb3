/*
 * Shows VersionCode's version text on screen, or the code itself when unknown.
 */
#include "settings/ecuversion.h"
#include "settings/ecublocks.h"
#include "ui/context.h"
#include "ui/screen.h"

void ecuversion(Context &ctx) {
    const int code = ctx.blocks.VersionCode;
    ctx.screen.showEcuVersion(versionText(code).value_or(QString::number(code)));
}
