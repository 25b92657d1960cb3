/*
 * Looks up each switching job's fixed step in a table and keeps the steps posted but not yet sent
 * in a first-in, first-out queue.
 */
#include "calibration/switchqueue.h"
#include "link/jobcodes.h"

std::optional<SwitchStep> switchStep(int job) {
    static const SwitchStep Steps[] = {
        {JobFuelGas, cmd::FuelSwitchToGas, true, false, false},
        {JobFuelPetrol, cmd::FuelSwitchToPetrol, true, false, false},
        {JobPair14Select, cmd::ChannelSelect02, false, false, false, 0},
        {JobPair14Restore, cmd::PairRestore14, false, false, false},
        {JobPair23Select, cmd::ChannelSelect01, false, false, false, 1},
        {JobPair23Restore, cmd::PairRestore23, false, false, false},
        {JobPanelCloseFirst, cmd::PairRestore14, false, true, true},
        {JobPanelCloseSecond, cmd::PairRestore23, false, true, true},
    };
    // The first entry whose job matches wins, and each code appears once in the table.
    for (const SwitchStep &step : Steps)
        if (step.job == job)
            return step;
    return std::nullopt;
}

bool SwitchQueue::post(int job) {
    const auto step = switchStep(job);
    if (!step)
        return false;
    // Nothing is merged, so posting the same job twice queues it twice and sends its command
    // twice.
    steps_.push_back(*step);
    return true;
}

std::optional<SwitchStep> SwitchQueue::take() {
    if (steps_.empty())
        return std::nullopt;
    const SwitchStep step = steps_.front();
    steps_.pop_front();
    return step;
}
