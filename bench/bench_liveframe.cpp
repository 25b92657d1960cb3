// CPU time of each long live frame with the live data page open and all four graphs
// in use (offscreen), against the simulated ECU at line speed; and a soak of many
// frames that watches the memory.
//
//   build/bench/bench_liveframe                       # 500 frames, about 20 s
//   build/bench/bench_liveframe --frames 10000        # a soak, about 7 minutes
//   build/bench/bench_liveframe --against 0.47/0.6    # compared with earlier figures
//   build/bench/bench_liveframe --reference OTHER     # paired runs with another build
//
// Every frame the simulator sends once the stream runs is accounted for: decoded by the
// frame engine, or counted as lost; the resident memory is sampled throughout. The program fails only when frames are lost or the memory
// grows past its limit, never for the time a frame took (bench/framecost.h).
#include "framecost.h"
#include "link/linkstate.h"
#include "link/receive.h"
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

    const int sentBefore = rig.ecu().framesSent();
    const long rssStart = residentKb();
    long rssPeak = rssStart;
    QElapsedTimer wall;
    wall.start();
    auto sent = [&] { return rig.ecu().framesSent() - sentBefore; };
    while (sent() < frames && ctx.link.RequestMode == 3) {
        rig.sim.waitUntil([&] { return sent() >= frames; }, 1000);
        rssPeak = std::max(rssPeak, residentKb());
    }
    rig.sim.waitUntil([] { return false; }, 100);  // the last frame through
    const long decoded = long(timer.costs.count()) + timer.nested;
    rssPeak = std::max(rssPeak, residentKb());

    std::printf("frames sent by the ECU: %d in %.1f s\n", sent(), wall.elapsed() / 1000.0);
    std::printf("frames decoded: %ld (%d inside another's receive event), not decoded: %ld\n",
                decoded, timer.nested, long(sent()) - decoded);
    comparison.report(what, timer.costs);
    std::printf("resident memory: %.1f MB at start, %.1f MB at most (limit 80 MB)\n",
                rssStart / 1024.0, rssPeak / 1024.0);
    const bool small = rssPeak < 80 * 1024;
    // The frame the ECU had begun when counting started is decoded but not counted as
    // sent; the one it had begun at the end is counted but not yet decoded.
    const bool noneLost = sent() - decoded <= 1;
    std::printf("memory %s, frames %s\n", small ? "OK" : "OVER", noneLost ? "all decoded" : "LOST");
    return small && noneLost ? 0 : 1;
}
