/*
 * Builds the table of the eight automatic calibration jobs, pairing each job code with its
 * handler; only the two petrol idle jobs are marked to run on petrol frames alone.
 */
#include "calibration/autojobs.h"
#include "calibration/gassteps.h"
#include "calibration/petrolidle.h"

const std::array<AutoJob, 8> &autoCalibrationJobs() {
    // A function-local static is built once, on the first call, and every caller gets a reference
    // to that same table.
    static const std::array<AutoJob, 8> jobs{{
        {JobPetrolIdleUnloaded, true, petrolIdleUnloaded},
        {JobGasIdleUnloadedStart, false, gasIdleUnloadedStart},
        {JobGasIdleUnloadedSample, false, gasIdleUnloadedSample},
        {JobGasIdleUnloadedRound, false, gasIdleUnloadedRound},
        {JobPetrolIdleLoaded, true, petrolIdleLoaded},
        {JobGasIdleLoadedStart, false, gasIdleLoadedStart},
        {JobGasIdleLoadedSample, false, gasIdleLoadedSample},
        {JobGasIdleLoadedRound, false, gasIdleLoadedRound},
    }};
    return jobs;
}
