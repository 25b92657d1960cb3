#include "calibration/switchqueue.h"

std::optional<SwitchStep> switchStep(int job) {
    static const SwitchStep Steps[] = {
        {30, cmd::FuelSwitchToGas, true, false, false},
        {28, cmd::FuelSwitchToPetrol, true, false, false},
        {130, cmd::ChannelSelect02, false, false, false},
        {128, cmd::PairRestore14, false, false, false},
        {230, cmd::ChannelSelect01, false, false, false},
        {228, cmd::PairRestore23, false, false, false},
        {229, cmd::PairRestore14, false, true, true},
        {231, cmd::PairRestore23, false, true, true},
    };
    for (const SwitchStep &step : Steps)
        if (step.job == job)
            return step;
    return std::nullopt;
}

bool SwitchQueue::post(int job) {
    const auto step = switchStep(job);
    if (!step)
        return false;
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
