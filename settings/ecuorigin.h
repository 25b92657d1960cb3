#pragma once
#include <array>
#include <cstdint>
#include <optional>

struct WholeBlocks;

// The ECU the working copy belongs to: its two blocks as the tool last saw them, by a
// good read or a write's read-back. Edits are made on the working copy, never here;
// this is what they must not be written past.
struct EcuOrigin {
    int words = 0;  // 22 or 50; 0 while no ECU has been read
    std::array<int, 75> config{};
    std::array<int, 50> data{};  // word 14 is the ECU's version code
    // Blocks sent to it that no read-back has shown it holds (the line failed during
    // the write): it may hold them, or part of them, when it answers again.
    std::optional<std::array<int, 75>> sentConfig;
    std::optional<std::array<int, 50>> sentData;

    bool known() const { return words != 0; }
    int versionCode() const { return data[14]; }
};

// The blocks a verified read brought (ConfigReadA, DataReadA) with the word count read.
EcuOrigin readCopies(int words, const std::array<int, 75> &config, const std::array<int, 50> &data);

// Blocks just sent to the ECU of the origin, not yet read back: until a read shows
// what it holds, it may hold these. Nothing while no ECU has been read.
void noteSent(EcuOrigin &origin, const WholeBlocks &sent);
// A read-back showed what the ECU of the origin holds in one block.
void noteDataReadBack(EcuOrigin &origin, const std::array<int, 50> &data);
void noteConfigReadBack(EcuOrigin &origin, const std::array<int, 75> &config);

// How the ECU that answers now stands to the origin.
enum class EcuMatch {
    Same,           // the same blocks: the edits belong to it
    OtherVersion,   // another program version: another ECU
    OtherSettings,  // the same version with other blocks: another ECU, or settings changed
};

// Compares what the ECU answers with now against the origin. The fault words 7..10 are
// the ECU's own and not compared. Each element may hold what was read or what was sent
// since. The gas multiplier and offset (words 3, 4) are also sent on their own by the
// calibration pages: the word the working values give (`gasWords`) stands as well. Bit 0
// of position 19, which the tool sets itself in every write to an ECU of the bit-0
// rule, is not compared on such an ECU.
EcuMatch compareWithOrigin(const EcuOrigin &origin, const EcuOrigin &answering, std::array<std::int64_t, 2> gasWords);
// The same on the data block alone (`answering.config` is not looked at): a data block
// that differs is enough to tell another ECU; one that matches may still be another
// car's, whose configuration decides.
EcuMatch compareDataWithOrigin(const EcuOrigin &origin, const EcuOrigin &answering,
                               std::array<std::int64_t, 2> gasWords);
