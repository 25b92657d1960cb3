/*
 * Drives the automatic calibration in-process against the simulated ECU. open() copies the ECU's
 * words into the tool's blocks, decodes them and opens the page. Each frame() advances the clock,
 * takes one short frame, decodes it, runs the calibration frame and the matching step jobs, then
 * sends their writes. runFrames and runUntil repeat frame() and stop once the ECU sends nothing.
 */
#include "support/autorig.h"
#include "calibration/calibrationframe.h"
#include "calibration/gaswrites.h"
#include "link/liveframe.h"
#include "link/shortdecode.h"

namespace {
constexpr int ShortFrameBytes = 20;
constexpr int FrameMs = 21;  // 20 bytes at 9600 baud
}  // namespace

void setUpIdlingCar(ecusim::Engine &ecu) {
    ecu.data[0] = ecu.data[3] = 16384;  // reference and gas multiplier 1.0
    ecu.data[2] = 6000;                 // reference petrol time 3.0 ms
    ecu.data[18] = 3277;                // petrol line 0.005 ms/mbar
    ecu.data[19] = 32768 + 1300;        // and 1.3 ms at 0 mbar
    ecu.data[20] = 2000;                // 200 mbar/ms, times 10
    ecu.config[19] = 0x02;              // lambda sensor connected
    ecu.live.p1Mbar = 1300;             // DeltaP well above 800 mbar at both loads
    ecu.model.on = true;
    ecu.live.mapMbar = 340;
    ecu.live.rpm = 820;
    ecu.model.petrolMs = 3.0;
}

AutoRig::AutoRig(int versionCode) {
    ecu.setVersionCode(versionCode);
    setUpIdlingCar(ecu);
}

AutoOpening AutoRig::open() {
    // Only the first 22 data words are copied, each as a float, as the tool's read would hold
    // them.
    for (int i = 0; i < 22; ++i)
        blocks.DataBlock[i] = float(ecu.data[i]);
    for (int n = 0; n < ecusim::Engine::ConfigSize; ++n)
        blocks.ConfigBlock[n] = float(ecu.config[n]);
    blocks.VersionCode = ecu.versionCode();
    // The version code and SemiEcu are filled in before decodeReadCalibration runs over the
    // blocks.
    blocks.SemiEcu = isSemiVersion(blocks.VersionCode) ? 1 : 0;
    decodeReadCalibration(blocks);
    const AutoOpening opening = openAutoCalibration(ctx);
    // The opening's stream request goes out here, before the first frame() is taken.
    apply(opening.effects);
    return opening;
}

void AutoRig::apply(const StepEffects &effects) {
    if (!effects.requestStream)
        return;
    send(cmd::CalibrationStreamStart, nowMs);
    // Taking the three-byte echo leaves the ECU's output starting at a frame, which frame() checks
    // byte by byte.
    ecu.take(3, nowMs);  // the echo
}

void AutoRig::setLoad(double mapMbar, double rpm, double petrolMs) {
    ecu.live.mapMbar = mapMbar;
    ecu.live.rpm = rpm;
    ecu.model.petrolMs = petrolMs;
}

void AutoRig::send(const Command &command, qint64 atMs) {
    QByteArray bytes;
    for (const int b : command)
        bytes.append(char(b));
    ecu.receive(bytes, atMs);
}

bool AutoRig::frame() {
    // Each call moves the clock one frame time, and every write made for this frame carries the
    // new time.
    nowMs += FrameMs;
    const QByteArray bytes = ecu.take(ShortFrameBytes, nowMs);
    // A short read or a wrong first byte returns false, and that ends runFrames and runUntil.
    if (bytes.size() != ShortFrameBytes || quint8(bytes[0]) != LiveFrameCode)
        return false;
    LiveFrame f;
    f.isLong = false;
    for (int i = 0; i < ShortFrameBytes; ++i)
        f.bytes[i] = quint8(bytes[i]);
    // The job is recorded before any job runs, so the list shows the job each frame arrived under,
    // not the one it led to.
    jobAtFrame.append(JobCode);
    ++frames;
    advanceDisplayPhase(cal);
    if (!decodeShortFrame(f, blocks.VersionCode, live))
        return true;  // a stopped engine: the frame ends at once

    // The gas writers are timers: they read their bytes when they fire, after the
    // frame's handling.
    bool multiplierDue = false, offsetDue = false;
    const CalibrationFrame calFrame = calibrationFrame(cal, blocks, live);
    offsetDue = calFrame.startOffsetSender;
    // A correction made in this frame is due as a multiplier write in mode 2 and as an offset
    // write in any other mode.
    if (calFrame.correction && calFrame.correction->made)
        (cal.CorrectionMode == 2 ? multiplierDue : offsetDue) = true;
    for (const AutoJob &job : autoCalibrationJobs()) {
        // Only jobs for the current JobCode run, and petrol-only jobs only while FuelStateBits[5]
        // is 1.
        if (JobCode != job.code || (job.onlyOnPetrol && live.FuelStateBits[5] != 1))
            continue;
        const StepEffects effects = job.run(ctx, live);
        multiplierDue |= effects.multiplierWrite;
        offsetDue |= effects.offsetWrite;
        if (effects.settledSend)
            send(*effects.settledSend, nowMs);
        // One settled send, or a job that does not continue the frame, ends this frame's jobs.
        if (effects.settledSend || effects.end != FrameEnd::Continue)
            break;
    }
    // Dues from the correction and from several jobs merge into at most one write of each kind.
    // Each is stamped 10 ms after the frame, so it lands after any settled send, which is stamped
    // at the frame's own time.
    if (multiplierDue)
        send(gasMultiplierWrite(cal), nowMs + 10);
    if (offsetDue)
        send(gasOffsetWrite(cal), nowMs + 10);
    return true;
}

bool AutoRig::runUntil(const std::function<bool()> &done, int maxFrames) {
    // done() is checked before each frame, so a condition that already holds costs no frame. The
    // final check tells whether it held when the frames ran out.
    for (int i = 0; i < maxFrames && !done(); ++i)
        if (!frame())
            return false;
    return done();
}
