#pragma once
#include <array>
#include <cstdint>

struct WholeBlocks;

// The ECU the working copy belongs to: its two blocks as the tool last learned them, by
// a good read or a write it read back. Edits are made on the working copy, never here;
// this is what they must not be written past.
struct EcuOrigin {
    int words = 0;  // 22 or 50; 0 while no ECU has been read
    std::array<int, 75> config{};
    std::array<int, 50> data{};  // word 14 is the ECU's version code

    bool known() const { return words != 0; }
    int versionCode() const { return data[14]; }
};

// The blocks a verified read brought (ConfigReadA, DataReadA) with the word count read.
EcuOrigin readCopies(int words, const std::array<int, 75> &config, const std::array<int, 50> &data);

// What was just sent to the ECU of the origin: it now holds these blocks, with its own
// version and fault words (those it keeps whatever it is sent). Nothing while no ECU
// has been read.
void noteSent(EcuOrigin &origin, const WholeBlocks &sent);

// How the ECU that answers now stands to the origin.
enum class EcuMatch {
    Same,           // the same blocks: the edits belong to it
    OtherVersion,   // another program version: another ECU
    OtherSettings,  // the same version with other blocks: another ECU, or settings changed
};

// Compares what the ECU answers with now against the origin. The fault words 7..10 are
// the ECU's own and not compared. The gas multiplier and offset (words 3, 4) are also
// sent on their own by the calibration pages: either the origin's word or the one the
// working values give (`gasWords`) stands.
EcuMatch compareWithOrigin(const EcuOrigin &origin, const EcuOrigin &answering, std::array<std::int64_t, 2> gasWords);
