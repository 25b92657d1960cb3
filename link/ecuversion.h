#pragma once

struct Context;

// Writes the version text of VersionCode into Label33(3); a code the version table does
// not know leaves the caption as it was.
void ecuversion(Context &ctx);
