#pragma once
#include "platform/files.h"
#include "settings/settingsfile.h"
#include "settings/userfiles.h"

struct EcuBlocks;

// SAVE and LOAD between the working blocks and a settings file of the user files tree.

enum class SaveOutcome {
    Saved,
    NotRead,      // the blocks hold no whole set of settings yet
    Unwritable,   // a position or word would fall outside its range
    NoFolder,     // a level folder could not be made
    NotWritten,   // the file could not be written
};

// Encodes the working values, clears the fault words and applies the bit-0 rule on a
// copy of the blocks, checks it, makes the folders and writes the file; only then do
// the blocks take the encoded values. A file that could not be written is left as it
// was; why a folder or the file could not be written goes to *why when asked. The
// names must be acceptable.
SaveOutcome saveSettingsFile(EcuBlocks &blocks, int extendedDataBlock, const UserFileNames &names,
                             platform::WriteError *why = nullptr);

enum class LoadOutcome { Loaded, Missing, Unsound };

// Reads and checks the whole file first; the blocks change only when it is sound.
// The names must be acceptable.
LoadOutcome loadSettingsFile(EcuBlocks &blocks, int semiEcu, const UserFileNames &names);
