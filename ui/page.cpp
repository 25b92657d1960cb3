/*
 * Builds a page as a flat group box named as in the design; panels start hidden.
 */
#include "ui/page.h"

Page::Page(Context &ctx, const QString &name, Kind kind) : ctx(ctx), kind_(kind) {
    setObjectName(name);
    setFlat(true);
    if (kind == Kind::Panel)
        hide();
}
