#pragma once
#include "platform/timer.h"
#include <QFile>
#include <functional>

struct LinkContext;

// The read-back scratch file: one line per byte the ECU sends back.
inline const QString ReadbackScratchFile = QStringLiteral("C:\\marbestanic1.txt");

// The read-back of a type image: after TypeImageReadback the ECU sends the 3 echo
// bytes and the 18,240 image bytes, and the receive event logs each byte as one line
// of the read-back scratch file. The read-back is complete when all 18,243 bytes are
// logged, however the input was split into receive events.
struct ReadbackState {
    static constexpr int TotalBytes = 18243;
    static constexpr int SilenceMs = 3000;

    int ReceivedBytes = 0;  // bytes logged since the request
    QFile log;              // the read-back scratch file (file 2 of the load)
    platform::Timer silence{QStringLiteral("ReadbackSilence"), SilenceMs};

    // The verification, run after the receive event that completed the read-back has
    // returned (it waits for later frames itself). Supplied by the type-image load.
    std::function<void()> dakont;
};

// Gets the read-back ready before TypeImageReadback is sent: ReadbackChunk 963, the
// count at 0, the scratch file created anew, Form2's bar at 0, the silence watch
// started. The caller sets ImageReadback and sends the request.
void beginReadback(LinkContext &ctx);

// The receive event's branch while ImageReadback = 1.
void readbackBranch(LinkContext &ctx);

// Installs the silence watch: no byte for SilenceMs while the read-back runs ends it
// with the verification's failure notice.
void installReadbackWatch(LinkContext &ctx);
