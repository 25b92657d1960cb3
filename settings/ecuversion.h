#pragma once

struct Context;

// Writes the version text of VersionCode into the main window's "ECU version:" line
// (Label33(3)); a code the version table does not know leaves the line as it was.
void ecuversion(Context &ctx);
