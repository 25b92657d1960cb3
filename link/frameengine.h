#pragma once

struct Context;
struct LiveFrame;

// The frame engine: run once for every live frame the receive event accepts, with that
// frame's own copy. It decodes the frame, runs the posted job and arms the keep-alive.
void calcul(Context &ctx, const LiveFrame &frame);

// What a job handler leaves for the rest of the frame.
enum class FrameFlow {
    Continue,  // the next tests, the graph segment and the common tail follow
    End,       // the frame ends here: no further tests, no segment, no tail
};

// A job of a branch: the code it answers to and its handler. A branch tests its codes
// in a fixed order; a handler that posts a code tested later runs it in the same frame.
struct JobEntry {
    int code;
    FrameFlow (*run)(Context &ctx, const LiveFrame &frame);
};
