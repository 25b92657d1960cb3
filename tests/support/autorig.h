#pragma once
#include "calibration/autojobs.h"
#include "calibration/autopageview.h"
#include "calibration/autostages.h"
#include "calibration/calibrationstate.h"
#include "link/livevalues.h"
#include "settings/ecublocks.h"
#include "tools/ecusim/engine.h"
#include <QList>
#include <functional>

// An ECU with the gas pair 1.0 / 0 ms, a petrol line of 0.005 ms/mbar and the lambda
// sensor connected, idling on petrol at 340 mbar, 820 rpm and 3.0 ms with 1300 mbar of
// gas pressure, the engine model on.
void setUpIdlingCar(ecusim::Engine &ecu);

// The automatic calibration in-process against the simulated ECU and its engine
// model, one short frame at a time as the frame engine runs it: the frame decoded, the
// calibration frame (moving average, load model, on-line correction), the step jobs in
// their test order. A settled send reaches the ECU within its frame; the deferred gas
// writes (Timer17, Timer16) after it, before the next frame. No port, no widgets.
class AutoRig {
public:
    // The idling car with an ECU of the version code.
    explicit AutoRig(int versionCode);

    ecusim::Engine ecu;
    CalibrationState cal;
    EcuBlocks blocks;
    AutoPageView page;
    LiveValues live;
    int JobCode = 0;
    AutoJobContext ctx{cal, blocks, JobCode, page};

    // The ECU read (the data and configuration blocks as the ECU holds them), then the
    // page's opening and its stream request.
    AutoOpening open();
    // A click's effects that reach the ECU: the stream request.
    void apply(const StepEffects &effects);
    // The engine's operating point: MAP, speed and the petrol time it needs on petrol.
    void setLoad(double mapMbar, double rpm, double petrolMs);

    // One short frame; false when the ECU sent none.
    bool frame();
    // n more frames.
    void runFrames(int n) {
        for (int i = 0; i < n && frame(); ++i) {}
    }
    // Frames until `done` holds, at most maxFrames; false when it never did.
    bool runUntil(const std::function<bool()> &done, int maxFrames);

    int frames = 0;           // short frames handled
    QList<int> jobAtFrame;    // JobCode as each frame arrived
    qint64 nowMs = 0;

private:
    void send(const Command &command, qint64 atMs);
};
