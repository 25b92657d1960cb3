/*
 * Keeps track of which value box each of the four graph panes shows, and advances their traces one
 * column per frame. The caller owns a GraphPaneState and passes it to every call. clickValueBox
 * keeps ChannelPane and PaneChannel in step as panes are taken and freed. paneScaleFor builds a
 * pane's title and seven labels from the Scales table. advanceGraphs moves the shared column
 * GraphX and returns the segments to draw from each pane's previous point. restartTraces resets
 * the column and the previous points but leaves the channel assignments alone.
 */
#include "shell/graphpanes.h"
#include "link/livedecode.h"
#include "platform/numbers.h"

namespace {

// Only boxes 0..5 and 10 can be graphed; the status boxes 6 and 16 are handled before this check.
bool graphable(int box) {
    return (box >= 0 && box <= 5) || box == 10;
}

struct ChannelScale {
    int channel;
    const char *title;
    double top;
    double step;
};

// Each row gives a top value and a step; the labels run from top - step down to top - 7*step. For
// RPM that is 6000 down to 0.
constexpr ChannelScale Scales[] = {
    {0, "RPM", 7000, 1000},  {1, "Tonb.", 28, 4},     {2, "Tong.", 28, 4},
    {3, "MAP", 2100, 300},   {4, "P1", 3500, 500},    {5, "DeltaP", 2100, 300},
    {10, "Nozul", 60, 7.5},
};

}  // namespace

PaneClick clickValueBox(GraphPaneState &s, int box) {
    if (box == 6 || box == 16)
        return {PaneClick::StatusWindow, 0};
    if (!graphable(box))
        return {};
    // A box that is not on a pane takes the lowest free pane, so a second box after box 0 on pane
    // 1 gets pane 2.
    if (s.ChannelPane[box] == 0) {
        for (int p = 1; p <= 4; ++p) {
            if (s.PaneInUse[p] == 0) {
                s.PaneInUse[p] = 1;
                s.PaneChannel[p] = box;
                s.ChannelPane[box] = p;
                return {PaneClick::Assigned, p};
            }
        }
        return {};  // all four in use
    }
    // Releasing clears PanePrevValid, so a later channel on this pane does not draw a line from
    // the old trace's last point. PaneChannel is left as it was.
    const int p = s.ChannelPane[box];
    s.ChannelPane[box] = 0;
    s.PaneInUse[p] = 0;
    s.PanePrevValid[p] = 0;
    return {PaneClick::Released, p};
}

bool paneScaleFor(int channel, PaneScale &scale) {
    for (const ChannelScale &c : Scales) {
        if (c.channel != channel)
            continue;
        scale.title = QString::fromLatin1(c.title);
        for (int k = 1; k <= 7; ++k) {
            const double value = c.top - k * c.step;
            scale.labels[k - 1] = platform::numberText(value);
            // graphRow gives the pixel row where the frame engine plots this value, so each label
            // lines up with its trace.
            scale.rows[k - 1] = graphRow(channel, value);
        }
        scale.nozzleBackground = channel == 10;
        return true;
    }
    return false;
}

GraphStep advanceGraphs(GraphPaneState &s, const std::array<std::optional<int>, 11> &graphY) {
    GraphStep step;
    // While no pane is in use GraphX stays at 3, so the first trace starts at the left edge; the
    // first frame after an assignment moves it to 4.
    const bool anyInUse = s.PaneInUse[1] || s.PaneInUse[2] || s.PaneInUse[3] || s.PaneInUse[4];
    if (!anyInUse)
        s.GraphX = 3;
    else
        s.GraphX += 1;
    // At column 392 the column goes back to 3 and the caller is told to erase every pane before
    // drawing this step's lines.
    if (s.GraphX == 392) {
        s.GraphX = 3;
        step.clearAll = true;
    }
    for (int p = 1; p <= 4; ++p) {
        if (s.PaneInUse[p] != 1)
            continue;
        const std::optional<int> value = graphY[s.PaneChannel[p]];
        if (!value) {
            s.PanePrevValid[p] = 0;
            continue;
        }
        const int y = *value;
        // A segment needs a stored previous point. The first value after an assignment, a release
        // or a gap is only stored, not drawn.
        if (s.PanePrevValid[p] == 1)
            step.lines.push_back({p, s.GraphX - 1, s.PanePrevY[p], s.GraphX, y});
        s.PanePrevValid[p] = 1;
        s.PanePrevY[p] = y;
    }
    return step;
}

void restartTraces(GraphPaneState &s) {
    s.GraphX = 3;
    s.PanePrevValid.fill(0);
}
