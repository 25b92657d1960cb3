#include "calibration/autojobs.h"
#include "calibration/gassteps.h"
#include "calibration/petrolidle.h"

const std::array<AutoJob, 8> &autoCalibrationJobs() {
    using namespace autojob;
    static const std::array<AutoJob, 8> jobs{{
        {PetrolIdleUnloaded, true, petrolIdleUnloaded},
        {GasIdleUnloadedStart, false, gasIdleUnloadedStart},
        {GasIdleUnloadedSample, false, gasIdleUnloadedSample},
        {GasIdleUnloadedRound, false, gasIdleUnloadedRound},
        {PetrolIdleLoaded, true, petrolIdleLoaded},
        {GasIdleLoadedStart, false, gasIdleLoadedStart},
        {GasIdleLoadedSample, false, gasIdleLoadedSample},
        {GasIdleLoadedRound, false, gasIdleLoadedRound},
    }};
    return jobs;
}
