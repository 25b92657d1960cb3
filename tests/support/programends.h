#pragma once

// What a test makes the program's end throw (platform::setProgramEnding), so that the
// end is watched rather than carried out.
struct Ended {};

// Lets events run until the program ends, at most timeoutMs of wall clock. A close kept
// through a wait is carried out from a posted event, which Qt's own loop delivers so
// that the end's exception comes through it.
bool programEnds(int timeoutMs = 20000);
