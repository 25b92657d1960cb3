// A whole automatic calibration at line speed: the page opened from the menu, BAŞLA
// for the unloaded pair, the loads switched on, BAŞLA for the loaded pair, against the
// simulated ECU's engine model (true pair 1.3 / 0.5 ms, from the ECU's 1.0 / 0 ms),
// offscreen.
//
//   build/bench/bench_autocalibration                      # about 15 s
//   build/bench/bench_autocalibration --against 0.55/1.87  # compared with earlier figures
//   build/bench/bench_autocalibration --reference OTHER    # paired runs with another build
//
// Prints the time and the short frames of each pair, the pair found and the CPU time
// of each short frame (bench/framecost.h). It fails only when a pair does not finish.
#include "framecost.h"
#include "calibration/autocalibrationpage.h"
#include "calibration/calibrationstate.h"
#include "link/livevalues.h"
#include "link/receive.h"
#include "platform/serialport.h"
#include "settings/ecublocks.h"
#include "shell/mainmenu.h"
#include "support/autorig.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

namespace {

constexpr int PairLimitMs = 10 * 60 * 1000;

// One pair from BAŞLA until its gas step's mark; the seconds it took, or -1.
double runPair(LinkRig &rig, AutoCalibrationPage &page, QLabel *mark) {
    QElapsedTimer timer;
    timer.start();
    page.Command60->click();
    if (!rig.sim.waitUntil([&] { return mark->text() == QLatin1String("OK"); }, PairLimitMs))
        return -1;
    return timer.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Comparison comparison(app.arguments());
    const QString what = QStringLiteral("short frames of a whole automatic calibration");
    if (comparison.runsPairs())
        return comparison.runPairs(what);
    LinkRig rig;
    setUpIdlingCar(rig.ecu());
    rig.ecu().model.trueMultiplier = 1.3;
    rig.ecu().model.trueOffsetMs = 0.5;
    if (!rig.connect()) {
        std::fprintf(stderr, "no connection to the simulated ECU\n");
        return 1;
    }
    Context &ctx = rig.ctx();
    // Every short frame moves the read-out phase, a stopped engine's too.
    bench::FrameTimer timer([&] { receiveEvent(ctx); }, [&] { return ctx.cal.DisplayPhase; });
    ctx.port.setReceiveHandler([&] { timer(); });
    AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
    rig.form->show();
    QElapsedTimer opening;
    opening.start();
    ctx.screen.showSubMenu(MenuCalibration);
    menu(ctx).button("Command9")->click();
    const double openSeconds = opening.elapsed() / 1000.0;

    const int framesBefore = rig.ecu().log.isEmpty() ? 0 : rig.ecu().log.last().frame;
    const double unloaded = runPair(rig, page, page.Label61);
    const int framesUnloaded = rig.ecu().log.last().frame;
    rig.ecu().live.mapMbar = 440;
    rig.ecu().live.rpm = 800;
    rig.ecu().model.petrolMs = 4.2;
    const double loaded = unloaded < 0 ? -1 : runPair(rig, page, page.Label29);
    const int framesLoaded = rig.ecu().log.last().frame;
    if (unloaded < 0 || loaded < 0) {
        std::fprintf(stderr, "a pair did not finish within %d s\n", PairLimitMs / 1000);
        return 1;
    }
    std::printf("opening        %6.1f s\n", openSeconds);
    std::printf("unloaded pair  %6.1f s  (about %d short frames)\n", unloaded, framesUnloaded - framesBefore);
    std::printf("loaded pair    %6.1f s  (about %d short frames)\n", loaded, framesLoaded - framesUnloaded);
    std::printf("whole          %6.1f s\n", openSeconds + unloaded + loaded);
    std::printf("pair found     %.3f / %.3f ms (true 1.3 / 0.5)\n", ctx.blocks.GasMultiplier, ctx.blocks.GasOffset);
    std::printf("short frames inside another's receive event: %d\n", timer.nested);
    comparison.report(what, timer.costs);
    return 0;
}
