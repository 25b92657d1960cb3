#pragma once

struct Context;

// Writes the version text of VersionCode into the main window's "ECU version:" line
// (Label33(3)); a code the version table does not know shows as the code itself, so
// the line never names the version of an ECU read before.
void ecuversion(Context &ctx);
