#pragma once

struct Context;
class Frame11;

// A calibration page writes the gas pair into the car while it streams. Once another
// ECU may answer (a silence long enough to move the cable), the pair it holds belongs
// to a car that may no longer be on the line. The pages look first (sameEcuAnswers)
// and write again on the same ECU only; a write refused without a look (a deferred
// write, the manual page's first write) writes nothing more and closes the page, after
// the frame or the tick that was to write, as its own ÇIKIŞ closes it (the car that
// answers brought to rest, the changes offered for saving), telling the fitter why.
// Opening it again reads the ECU that answers.
void installOtherEcuClose(Context &ctx, Frame11 &panel);

// The close itself, from a click or a look that found another ECU (or other settings)
// before it wrote: the page's exit, then why.
void closeForOtherEcu(Context &ctx, Frame11 &panel);

// What a page does when the look gets no answer from the ECU.
enum class NoAnswer {
    Tell,   // the fitter is told and the page stays: a later click looks again (BAŞLA)
    Close,  // the page closes, saying why, as for another ECU: the write it was to make
            // after a silence has no ECU it may go to
};

// Before a page writes its gas pair after a silence or a new search: whether the ECU
// that answers holds the blocks the page was opened on (the gas pair left out, which
// the calibration itself changes), learnt once per silence: true at once while no other
// ECU may answer. A stream the page runs stops for the block reads and stays stopped:
// the caller asks for it again as it goes on. Another ECU, or other settings: the
// fitter chooses about his edits, and the page closes saying why, its exit carried by
// the stream asked for again when the look stopped it. No answer: as noAnswer says.
// false whenever the page is not to write. Never inside a frame or a tick.
bool sameEcuAnswers(Context &ctx, Frame11 &panel, NoAnswer noAnswer);
