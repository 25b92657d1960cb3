#pragma once
#include "platform/timer.h"
#include <QFile>
#include <functional>

struct LinkContext;

// The read-back scratch file: one line per byte the ECU sends back.
inline const QString ReadbackScratchFile = QStringLiteral("C:\\marbestanic1.txt");

// The read-back of a type image: after TypeImageReadback the ECU sends the 3 echo
// bytes and the 18,240 image bytes, and the receive event logs each byte as one line
// of the read-back scratch file. Bytes ahead of the echo are stale (the end of something
// the ECU sent before) and are passed over: the echo is looked for, not assumed; over a
// line that returns what the tool sends it follows that line's own copy. The
// read-back is complete when all 18,243 bytes from the echo on are logged, however the
// input was split into receive events.
struct ReadbackState {
    static constexpr int TotalBytes = 18243;
    static constexpr int SilenceMs = 3000;
    // The read-back takes 19 s at line speed; one that has not ended in three times
    // that never will (an ECU that did not hear the request while the line chatters on).
    static constexpr int LimitMs = 60000;

    int EchoFound = 0;      // bytes of the echo found so far, 0..3 (0..6 with the line's copy)
    int ReceivedBytes = 0;  // bytes logged since the request, the echo's first
    QFile log;              // the read-back scratch file (file 2 of the load)
    platform::Timer silence{QStringLiteral("ReadbackSilence"), SilenceMs};
    platform::Timer limit{QStringLiteral("ReadbackLimit"), LimitMs};

    // The verification, run after the receive event that completed the read-back has
    // returned (it waits for later frames itself). Supplied by the type-image load.
    std::function<void()> dakont;
};

// Gets the read-back ready before TypeImageReadback is sent: ReadbackChunk 963, the
// count at 0 and no echo found, the scratch file created anew, Form2's bar at 0, the
// silence watch and the limit started. The caller holds the line, sets ImageReadback and
// sends the request.
void beginReadback(LinkContext &ctx);

// The receive event's branch while ImageReadback = 1. The read-back's end releases the
// line.
void readbackBranch(LinkContext &ctx);

// Installs the watches: no byte for SilenceMs, or no complete read-back within LimitMs,
// ends the read-back with the verification's failure notice and its KAPAT, the line
// released and reception unmuted, so that a new load can start at once.
void installReadbackWatch(LinkContext &ctx);
