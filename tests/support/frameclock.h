#pragma once
#include <QList>
#include <QPair>
#include <QStringList>

class LinkRig;

// Watches the tool's side of a live stream (long or short): counts the frames the frame
// engine decodes,
// and notes each three-byte message the tool writes with the number of frames decoded
// when it was written. A job's command is thus told by the frame that ran it, however
// late the simulated ECU reads it.
class FrameClock {
public:
    explicit FrameClock(LinkRig &rig);
    ~FrameClock();

    // Forgets the messages written so far.
    void restart();
    // The messages since restart(), each "text@frames decoded before it".
    QStringList sent(bool withKeepAlive = false) const;
    // Frames counted from here on.
    void zero() { origin_ = decoded_; }
    // Frames counted from the first receive event that finds the job posted: a page
    // may let events run (and frames be handled) before it posts its job.
    void zeroAtJob(int jobCode) { zeroAtJob_ = jobCode; }
    int decoded() const { return decoded_ - origin_; }

    // Frames after `after` up to `upTo` (counted as sent() counts) that were decoded
    // while the keep-alive tick of the frame before was still due: the two share one
    // count of the keep-alive.
    int sharedKeepAliveTicks(int after, int upTo) const;

private:
    LinkRig &rig_;
    QList<QPair<QString, int>> sent_;
    QList<int> bytes_;
    QList<int> shared_;  // frames (absolute) decoded with the previous frame's tick due
    int ringBefore_ = -1;  // the decoding's place while a receive event runs
    int decoded_ = 0;
    int origin_ = 0;
    int zeroAtJob_ = -1;
};
