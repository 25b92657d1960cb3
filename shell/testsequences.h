#pragma once
#include "link/commands.h"
#include <QList>
#include <array>

// The command sequences of the component test and the injector flow test. The ECU
// answers none of these commands.

// --- Component test: the choices of Option9 ---
struct ComponentChoice {
    int component;          // the pulse command's code; 0: the switch (one command, no pulses)
    bool oldFirmwareOnly;   // shown only while VersionCode is below 2
};
inline constexpr std::array<ComponentChoice, 6> ComponentChoices{{
    {0, false},   // 0 the switch
    {0x05, false},  // 1 gas electrovalve
    {0x01, true},   // 2..5 gas injectors 1..4
    {0x02, true},
    {0x03, true},
    {0x04, true},
}};
inline constexpr int PulsesPerSeries = 14;

// --- Injector flow test ---
// Single-cylinder mode (VersionCode below 2): the channel a cylinder button selects.
inline constexpr std::array<int, 4> CylinderSelect{0x02, 0x04, 0x01, 0x03};

// Pair mode (VersionCode 2 and above): cylinders 1+4 and 2+3.
struct CylinderPair {
    int firstButton;   // the button whose colour holds the pair's state
    int secondButton;
    int select;        // sent three times after ChannelModeEnter
    int restore;       // sent three times
};
inline constexpr std::array<CylinderPair, 2> CylinderPairs{{
    {0, 3, 0x02, channel::PairRestore14},
    {1, 2, 0x04, channel::PairRestore23},
}};
// The pair of a cylinder button (0..3).
constexpr int pairOfButton(int button) { return (button == 0 || button == 3) ? 0 : 1; }

// One step of a paced sequence: optionally empty the input first, send, and optionally
// make one timed wait after.
struct SequenceStep {
    bool flushBefore;
    Command command;
    bool waitAfter;
    bool operator==(const SequenceStep &) const = default;
};
using Sequence = QList<SequenceStep>;

// Three ChannelModeEnter with a wait after the first two; the input is emptied once
// before (by the opening itself).
Sequence openingSequence();
// ChannelModeEnter, then the pair's select three times; each send emptied before,
// a wait after each of the first three.
Sequence pairToGasSequence(const CylinderPair &pair);
// The pair's restore three times; each emptied before, a wait after the first two.
Sequence pairToPetrolSequence(const CylinderPair &pair);
