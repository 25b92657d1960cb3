// CPU time of each long live frame with the live data page open and all four graphs
// in use (offscreen), against the simulated ECU at line speed; and a soak of many
// frames that watches the memory.
//
//   build/bench/bench_liveframe                       # 500 frames, about 20 s
//   build/bench/bench_liveframe --frames 10000        # a soak, about 7 minutes
//   build/bench/bench_liveframe --against 0.47/0.6    # compared with earlier figures
//   build/bench/bench_liveframe --reference OTHER     # paired runs with another build
//
// Every frame the simulator makes once counting starts is accounted for: decoded by the
// frame engine, or counted as lost; the resident memory is sampled throughout. The
// program fails only when frames are lost or the memory grows past its limit (not
// judged under valgrind), never for the time a frame took (bench/framecost.h).
#include "framecost.h"
#include "link/frameengine.h"
#include "link/linkstate.h"
#include "link/liveframe.h"
#include "link/receive.h"
#include "link/requestmodes.h"
#include "platform/serialport.h"
#include "shell/form1.h"
#include "shell/frame12.h"
#include "shell/mainmenu.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

namespace {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// valgrind loads its own library into every program it runs, before the program's.
// Under it the resident memory is mostly valgrind's: it says nothing of the tool's.
bool underValgrind() { return qgetenv("LD_PRELOAD").contains("vgpreload"); }

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Comparison comparison(app.arguments());
    const QString what = QStringLiteral("long live frames, four graphs");
    if (comparison.runsPairs())
        return comparison.runPairs(what);
    const int frames = comparison.intOption(QStringLiteral("--frames"), 500);

    LinkRig rig;
    if (!rig.connect()) {
        std::fprintf(stderr, "no ECU found on the pseudo-terminal\n");
        return 2;
    }
    Context &ctx = rig.ctx();
    Frame12 &page = rig.form->page<Frame12>();
    rig.form->show();
    rig.form->Command3->click();
    menu(ctx).button("Command16")->click();
    for (int box : {0, 1, 3, 10})
        page.valueBoxDoubleClicked(box);

    // The stream's opening is not counted: its request goes out twice, for an ECU that
    // missed the first, and the ECU answers the second with its echo in the middle of
    // the frame it was sending; the receive event refuses that frame and drops what
    // follows for its pause (100 ms, two or three frames). Counted from the first frame
    // decoded after it.
    const int openingColumn = page.graphs.GraphX;
    if (!rig.sim.waitUntil([&] { return page.graphs.GraphX != openingColumn; }, 5000)) {
        std::fprintf(stderr, "no frame decoded after the stream's opening\n");
        return 2;
    }

    // With all four panes in use, each decoded frame moves the graph column.
    bench::FrameTimer timer([&] { receiveEvent(ctx); }, [&] { return page.graphs.GraphX; });
    ctx.port.setReceiveHandler([&] { timer(); });

    // The frames counted are told apart by a fuel level no frame carried before: every
    // frame the ECU makes from here carries it, so that frames made earlier (still on the
    // line, or waiting in the tool's input on a slow run, as under valgrind) are not
    // counted, however many there are. At the end the ECU's frames take another level;
    // once the first of those is decoded, every counted frame has been decoded or lost.
    ecusim::Engine &ecu = rig.ecu();
    const auto levelFrom = [&](double volts) {
        ecu.live.fuelLevelV = volts;
        return int(quint8(ecu.longFrame()[21]));
    };
    int countedLevel = -1;
    int closingLevel = -1;
    int decoded = 0;
    bool closed = false;
    ctx.engine.addDisplay(Branch::Long, {[&](const LiveFrame &frame) {
                                             decoded += frame.RawFuelLevel() == countedLevel ? 1 : 0;
                                             closed = closed || frame.RawFuelLevel() == closingLevel;
                                         },
                                         {}});
    countedLevel = levelFrom(3.0);
    const int madeBefore = ecu.framesMade();
    const long rssStart = residentKb();
    long rssPeak = rssStart;
    QElapsedTimer wall;
    wall.start();
    auto sent = [&] { return ecu.framesMade() - madeBefore; };
    while (sent() < frames && ctx.link.RequestMode == ModeLiveStream) {
        rig.sim.waitUntil([&] { return sent() >= frames; }, 1000);
        rssPeak = std::max(rssPeak, residentKb());
    }
    closingLevel = levelFrom(3.5);
    const int counted = sent();
    const double seconds = wall.elapsed() / 1000.0;
    // The first closing frame decoded: every counted frame came before it.
    rig.sim.waitUntil([&] { return closed || ctx.link.RequestMode != ModeLiveStream; }, 10000);
    rssPeak = std::max(rssPeak, residentKb());

    std::printf("frames sent by the ECU: %d in %.1f s\n", counted, seconds);
    std::printf("frames decoded: %d, not decoded: %d\n", decoded, counted - decoded);
    std::printf("frames timed: %ld (%d inside another's receive event)\n",
                long(timer.costs.count()) + timer.nested, timer.nested);
    comparison.report(what, timer.costs);
    const bool judged = !underValgrind();
    std::printf("resident memory: %.1f MB at start, %.1f MB at most (%s)\n", rssStart / 1024.0,
                rssPeak / 1024.0, judged ? "limit 80 MB" : "valgrind's own included, not judged");
    const bool small = !judged || rssPeak < 80 * 1024;
    const bool noneLost = closed && decoded == counted;
    std::printf("memory %s, frames %s\n", judged ? (small ? "OK" : "OVER") : "not judged",
                noneLost ? "all decoded" : "LOST");
    return small && noneLost ? 0 : 1;
}
