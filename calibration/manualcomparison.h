#pragma once
#include "calibration/calibrationstate.h"
#include <array>
#include <optional>

// What the manual page's live comparison reads besides the frame.
struct ManualComparisonInputs {
    float PetrolTimeSlope = 0;  // petrol time per mbar of MAP
    bool SemiFullGroup = false; // Check10: predict the reference petrol time itself
    bool BankSwitchActive = false;
};

// One frame's outcome of the comparison.
struct ManualComparisonFrame {
    float AvgMap = 0;            // whole mbar
    float AvgPetrolTime = 0;     // ms, 2 decimals
    bool ringCompleted = false;  // the ring has just taken its twentieth sample
    bool petrolState = false;    // on petrol with no bank switched: a new reference point
    // In gas state: the petrol time's and the MAP's whole percent off the reference;
    // nothing when the reference gives nothing to divide by.
    std::optional<int> ManualTimeError;
    std::optional<int> ManualMapError;
};

// The manual page's live comparison of the petrol injection time on gas against the
// petrol line through the last point measured on petrol. It averages the last 20
// frames in a ring of its own, emptied when the page opens, so a new visit never mixes
// in the samples of an earlier one; until it is full it averages what it holds.
class ManualComparison {
public:
    static constexpr int RingSize = 20;

    void reset();
    ManualComparisonFrame add(float mapValue, float petrolTime, bool onPetrol,
                              const ManualComparisonInputs &in);

    float ManualRefPetrolTime = 0;
    float ManualRefMap = 0;

private:
    std::array<float, RingSize> MapSamples{};
    std::array<float, RingSize> InjSamples{};
    int ManualIndex = 0;
    int held = 0;
};

// Where the manual page's petrol-time error lies against ±errorBand, on the scale the
// deviation box shares with the automatic page. The manual error is measured minus
// expected, the automatic one expected minus measured: an error above the band is the
// measured time exceeding the expected one, the automatic page's BelowBand.
DeviationBand manualTimeBand(std::optional<int> ManualTimeError, int errorBand);
