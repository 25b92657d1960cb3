#pragma once
#include "link/commands.h"
#include <deque>
#include <optional>

// One-shot switching commands of the calibration pages: the fuel buttons (to gas 30, to
// petrol 28), the bank-switch boxes of the controller values panel (pair 1-4 to gas 130,
// back 128; pair 2-3 to gas 230, back 228) and the panel's close (229 pair 1-4 back,
// 231 pair 2-3 back, each when its box had put it on gas). Each is sent once, on a frame of its own, while the page's own job waits;
// they queue apart from that job, so a second action before the first was sent neither
// loses the page's job nor repeats a command.
struct SwitchStep {
    int job = 0;
    Command command{};
    bool enablesFuelButtons = false;     // Command63, Command51 and the enrichment editor's Command7
    bool enablesRoadFuelButton = false;  // Command51
    bool clearsBankBoxes = false;        // Check9(0) and Check9(1) unticked
    int pairBox = -1;                    // the Check9 box whose pair this puts on gas
    // Puts cylinders on gas: never sent while the engine is stopped.
    bool toGas() const { return command == cmd::FuelSwitchToGas || pairBox >= 0; }
};

// The step of a switching job; nothing for any other code.
std::optional<SwitchStep> switchStep(int job);

class SwitchQueue {
public:
    // Queues a switching job behind those waiting; false (nothing queued) for a code
    // that is not one.
    bool post(int job);
    bool empty() const { return steps_.empty(); }
    // The next step to send, taken off the queue; nothing when none waits.
    std::optional<SwitchStep> take();
    void clear() { steps_.clear(); }

private:
    std::deque<SwitchStep> steps_;
};
