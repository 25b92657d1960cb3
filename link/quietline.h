#pragma once

struct LinkContext;

// How long a line that will not go quiet is tried, its stream stopped again and again,
// before the tool gives up on it.
inline constexpr int QuietLineGiveUpMs = 10000;

// Before the tool writes to the ECU on its own (a stream asked for, a channel command),
// the line quiet: late input of a stream that is stopping goes through first, at most
// StoppingStreamMs at a time. A stream that runs on past that (its stop was lost, or
// went into a silence, and the ECU answers again) is stopped, and what the ECU is owed
// paid (stopUnaskedStream), as often as it runs on. A line still not quiet after
// QuietLineGiveUpMs (an ECU that hears none of the stops, another device chattering on
// the port) is given up on: the fitter is told that no valid answer comes from the ECU
// (the status box and the progress window's notice), and false. true once the line is
// quiet. Never inside a frame or a tick.
bool awaitQuietLine(LinkContext &ctx);

// The line, quiet now, stays quiet for the quiet timer's length once more: a machine
// that ran late may fire the timer before it reads the input that came meanwhile, and a
// stream that runs on would pass for one that stopped. false as soon as input nobody
// asked for comes.
bool quietHolds(LinkContext &ctx);

// What the give-up tells: the status box (unless a lost link's text, which says what to
// press, stands there) and the notice that the ECU could not be reached.
void tellEcuNotReached(LinkContext &ctx);
