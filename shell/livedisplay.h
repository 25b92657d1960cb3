#pragma once

struct Context;
struct LiveValues;
class Frame12;
class Frame4;

// What the frame engine writes on a long frame, in the order of the decoding: the value
// boxes of the live data and injection times pages, the lamps, the shared alarm blink,
// the fuel and fault buttons and the nozzle verdict. Written whether or not a page is
// in view. Also refreshes the log record's fuel word.
void displayLongFrame(Context &ctx, Frame12 &page, Frame4 &times);

// One column of every graph pane in use (after the frame's jobs, unless a job ended
// the frame).
void drawGraphSegment(Frame12 &page, const LiveValues &live);
