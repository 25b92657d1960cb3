#pragma once
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The four graph panes of the live data page, without widgets: which value box each
// pane shows, where each trace stands, and the column all traces share. Pane numbers
// run 1..4 (element 0 unused); a channel is the index of its value box Text6(i).
struct GraphPaneState {
    std::array<int, 11> ChannelPane{};   // box → pane showing it, 0 none
    std::array<int, 5> PaneInUse{};
    std::array<int, 5> PaneChannel{};    // last channel assigned; kept on release
    std::array<int, 5> PanePrevValid{};  // the trace has a previous point to draw from
    std::array<int, 5> PanePrevY{};
    int GraphX = 3;                      // shared column, 3 while no pane is in use
};

// What a double-click on a value box did.
struct PaneClick {
    enum Action { Nothing, Assigned, Released, StatusWindow } action = Nothing;
    int pane = 0;
};

// A double-click on Text6(box): the status words open the ECU status window; a
// graphable box goes to the first free pane or leaves the pane it is on.
PaneClick clickValueBox(GraphPaneState &state, int box);

// Title and scale of a channel on a pane: the title stands where the top value would,
// the seven labels step down from it, each at the row the frame engine draws its value.
struct PaneScale {
    QString title;
    std::array<QString, 7> labels;
    std::array<int, 7> rows{};
    bool nozzleBackground = false;  // graf2.bmp and a 3-pixel line
};
bool paneScaleFor(int channel, PaneScale &scale);  // false: not a graphable channel

// One column of every pane in use, drawn after a frame's values.
struct GraphSegment {
    int pane;
    int x1, y1, x2, y2;
};
struct GraphStep {
    bool clearAll = false;          // the column wrapped: erase the traces first
    std::vector<GraphSegment> lines;
};
// A channel with no value this frame draws nothing, and its trace starts afresh from
// its next value: a gap, not a line across it.
GraphStep advanceGraphs(GraphPaneState &state, const std::array<std::optional<int>, 11> &graphY);

// The page opened again: every trace starts afresh from the left edge with the page's
// next frame, no line drawn from a point of an earlier visit. The panes keep their
// channels.
void restartTraces(GraphPaneState &state);
