#pragma once

struct EcuBlocks;

// The working calibration values and their data-block words (0..6, 18..21).

// SAVE: each working value encoded into its word, in the block itself. A result may
// fall outside 0..65535 (a multiplier of 4 or more, an offset below -32.768 ms); the
// write's whole-number check refuses such blocks.
void encodeCalibrationWords(EcuBlocks &blocks);

// LOAD of a settings file: the working values decoded from the words, offsets and the
// reference petrol time as signed words to 3 decimals.
void decodeCalibrationWordsFromFile(EcuBlocks &blocks);

// signed(w): a word above 32768 stands for w - 65536; 32768 itself stays positive.
inline double signedWord(double w) { return w > 32768 ? w - 65536 : w; }
