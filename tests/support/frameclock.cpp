/*
 * Counts the frames the tool decodes and stamps each three-byte write with that count. A frame
 * counts when decodeStamp differs after receiveEvent. ringBefore_ holds the stamp only while the
 * handler runs, so a write made inside the handler can be credited to the frame being decoded. The
 * destructor drops the watcher and reinstalls the plain receive event.
 */
#include "support/frameclock.h"
#include "calibration/calibrationstate.h"
#include "link/livevalues.h"
#include "link/receive.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "support/linkrig.h"

namespace {

// Moves on every decoded frame: the nozzle ring on a long frame, the read-out phase on a
// short one.
int decodeStamp(const Context &ctx) { return ctx.live.NozzleRingIndex * 4 + ctx.cal.DisplayPhase; }

}  // namespace

FrameClock::FrameClock(LinkRig &rig) : rig_(rig) {
    Context &ctx = rig.ctx();
    ctx.port.setReceiveHandler([this, &ctx] {
        // Zeroing comes before decoding, so the first frame handled with the job posted counts as
        // 1.
        if (zeroAtJob_ >= 0 && ctx.jobs.JobCode == zeroAtJob_) {
            zero();
            zeroAtJob_ = -1;
        }
        ringBefore_ = decodeStamp(ctx);
        // Read before decoding, this is the tick left due by the previous frame.
        const bool tickDue = ctx.timers[Timer10KeepAlive].enabled();
        receiveEvent(ctx);
        if (decodeStamp(ctx) != ringBefore_) {
            ++decoded_;
            if (tickDue)
                shared_ << decoded_;
        }
        ringBefore_ = -1;
    });
    rig.writeWatcher = [this, &ctx](int byte) {
        bytes_ << byte;
        // Bytes are grouped three at a time into one message, however the port split the writes.
        if (bytes_.size() < 3)
            return;
        // A job writes while the receive event that decoded its frame still runs.
        const bool frameDecodedNow = ringBefore_ >= 0 && decodeStamp(ctx) != ringBefore_;
        sent_.append({QStringLiteral("%1 %2 %3")
                          .arg(bytes_[0], 2, 16, QLatin1Char('0'))
                          .arg(bytes_[1], 2, 16, QLatin1Char('0'))
                          .arg(bytes_[2], 2, 16, QLatin1Char('0'))
                          .toUpper(),
                      decoded_ + (frameDecodedNow ? 1 : 0)});
        bytes_.clear();
    };
}

FrameClock::~FrameClock() {
    rig_.writeWatcher = {};
    installReceiveEvent(rig_.ctx());
}

void FrameClock::restart() {
    rig_.sim.clearLog();
    sent_.clear();
    bytes_.clear();
}

QStringList FrameClock::sent(bool withKeepAlive) const {
    // The keep-alive is dropped unless asked for, and frame numbers are shown relative to zero().
    QStringList list;
    for (const auto &[text, frame] : sent_)
        if (withKeepAlive || text != QLatin1String("3F 96 29"))
            list << QStringLiteral("%1@%2").arg(text).arg(frame - origin_);
    return list;
}

// Counts within the range after-exclusive and upTo-inclusive, both relative to origin_.
int FrameClock::sharedKeepAliveTicks(int after, int upTo) const {
    int count = 0;
    for (int frame : shared_)
        if (frame - origin_ > after && frame - origin_ <= upTo)
            ++count;
    return count;
}
