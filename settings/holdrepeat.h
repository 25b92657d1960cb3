#pragma once
#include <optional>

// Press-and-hold stepping of the driving comfort page's "+"/"-" pairs, without the
// timer: one step at the mouse press, then repeats while the button is held. The page
// arms a one-shot timer (Timer15) for the interval each call returns and calls tick()
// when it fires; keyboard activation of a pair steps nothing, so only mouse presses
// reach press().
//
// The first repeat comes 1000 ms after the press until a pair has been released once,
// 800 ms after it from then on until the configuration panel is left; then one every
// 100 ms until the release.

// Which step routine the repeats run (HoldTarget).
enum class HoldTarget { TipIn = 1, TipOut = 2, Injector = 3, IdleSwitch = 5, PowerTurn = 6 };

// One step to run: the group's routine with HoldButtonIndex (0 "+", 1 "-").
struct HoldStep {
    HoldTarget target;
    int index;
};

class HoldRepeat {
public:
    static constexpr int FirstRepeatMs = 1000;
    static constexpr int LaterFirstRepeatMs = 800;
    static constexpr int RepeatMs = 100;

    // Mouse-down on element `index` of a pair: the step to run at once. The timer is
    // then armed for interval().
    HoldStep press(HoldTarget target, int index);
    // Timer15's tick. `held` is whether the pressed button is still down as the window
    // system sees it now: a release that never arrived (the button was hidden or
    // disabled under the mouse, the window lost the mouse) ends the hold here instead of
    // stepping the value on to its limit. No step when the hold has ended.
    std::optional<HoldStep> tick(bool held);
    // Mouse-up on any element of any pair, or the page losing the hold for any reason.
    void release();
    // The configuration panel's exit: any hold ends, and the next press pauses the
    // first 1000 ms again.
    void panelLeft();

    bool running() const { return running_; }
    // The interval the timer is to run with while running().
    int interval() const { return interval_; }

private:
    HoldStep last_{HoldTarget::TipIn, 0};  // HoldTarget and HoldButtonIndex: kept after a release
    int interval_ = FirstRepeatMs;
    bool running_ = false;
};
