#pragma once
#include "platform/files.h"
#include "settings/settingsfile.h"
#include "settings/userfiles.h"
#include <optional>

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
// the blocks take the encoded values. The file holds as many data words as the ECU the
// copy came from (WordsKnown), whichever ECU answers now. A file that could not be
// written is left as it was; why a folder or the file could not be written goes to
// *why when asked. The names must be acceptable.
SaveOutcome saveSettingsFile(EcuBlocks &blocks, const UserFileNames &names, platform::WriteError *why = nullptr);

enum class LoadOutcome { Loaded, Missing, Unsound };

struct LoadedFile {
    LoadOutcome outcome = LoadOutcome::Missing;
    std::optional<SettingsFileContent> content;  // when Loaded
};
// Reads and checks the whole file; nothing changes. The names must be acceptable.
LoadedFile readSettingsFile(int semiEcu, const UserFileNames &names);
// The file's blocks over the working copy; a copy of no known size takes the file's.
void takeOverLoadedFile(EcuBlocks &blocks, const SettingsFileContent &content);

// Both: the blocks change only when the file is sound.
LoadOutcome loadSettingsFile(EcuBlocks &blocks, int semiEcu, const UserFileNames &names);
