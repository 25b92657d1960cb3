#pragma once

struct Context;

// The User files page's buttons and the PROGRAMLAMA entries that open it, and the
// factory defaults, which open it in save mode.
void installUserFiles(Context &ctx);
