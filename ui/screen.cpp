/*
 * Free procedures that pass each call on to the context's screen.
 */
#include "ui/screen.h"
#include "ui/context.h"

void menuac(Context &ctx) { ctx.screen.menuac(); }
void menukapat(Context &ctx) { ctx.screen.menukapat(); }
void altkapat(Context &ctx) { ctx.screen.altkapat(); }
