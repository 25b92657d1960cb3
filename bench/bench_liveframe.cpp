// Cost of one long live frame through the receive event, the frame engine and the
// display, with the live data page open and all four graphs in use (offscreen); and a
// soak of many frames from the simulated ECU at line speed.
//
//   build/bench/bench_liveframe            # 500 frames from the simulator: median cost
//   build/bench/bench_liveframe --soak     # 10,000 frames (about 7 minutes)
//
// Every frame the simulator sends is accounted for: decoded by the frame engine, or
// refused or dropped on the way (the receive event's rules), and the resident memory
// is sampled throughout.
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
#include <vector>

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
    const bool soak = app.arguments().contains(QStringLiteral("--soak"));
    const int frames = soak ? 10000 : 500;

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

    // Time every receive event that decoded a frame: with all four panes in use, each
    // decoded frame moves the graph column.
    std::vector<qint64> costs;
    costs.reserve(frames);
    ctx.port.setReceiveHandler([&] {
        const int columnBefore = page.graphs.GraphX;
        QElapsedTimer clock;
        clock.start();
        receiveEvent(ctx);
        const qint64 ns = clock.nsecsElapsed();
        if (page.graphs.GraphX != columnBefore)
            costs.push_back(ns);
    });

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
    const long decoded = long(costs.size());
    rssPeak = std::max(rssPeak, residentKb());

    std::vector<qint64> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    const double medianMs = sorted.empty() ? 0 : sorted[sorted.size() / 2] / 1e6;
    const double p99Ms = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100] / 1e6;
    std::printf("frames sent by the ECU: %d in %.1f s\n", sent(), wall.elapsed() / 1000.0);
    std::printf("frames decoded: %ld, not decoded: %ld\n", decoded, long(sent()) - decoded);
    std::printf("per decoded frame: median %.3f ms, 99th percentile %.3f ms (limit: median 0.4 ms)\n",
                medianMs, p99Ms);
    std::printf("resident memory: %.1f MB at start, %.1f MB at most (limit 80 MB)\n",
                rssStart / 1024.0, rssPeak / 1024.0);
    const bool fast = medianMs < 0.4;
    const bool small = rssPeak < 80 * 1024;
    const bool noneLost = sent() - decoded <= 1;  // the frame in flight at the end
    std::printf("cost %s, memory %s, frames %s\n", fast ? "OK" : "OVER", small ? "OK" : "OVER",
                noneLost ? "all decoded" : "LOST");
    return fast && small && noneLost ? 0 : 1;
}
