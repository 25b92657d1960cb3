/*
 * Puts the version text looked up from the ECU blocks' code into Form1's caption.
 */
#include "link/ecuversion.h"
#include "link/context.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include <QLabel>

void ecuversion(Context &ctx) {
    if (const auto text = versionText(ctx.blocks.VersionCode))
        ctx.form1.Label33[3]->setText(*text);
}
