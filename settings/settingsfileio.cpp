/*
 * Moves settings between files in the user files tree and the working blocks. SAVE prepares and
 * checks a copy, makes the folders and writes the file, and only then replaces the blocks with the
 * copy. LOAD builds the path, reads and checks every field, and takes the content over only when
 * the whole file passed.
 */
#include "settings/settingsfileio.h"
#include "settings/blockwrite.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include <algorithm>

SaveOutcome saveSettingsFile(EcuBlocks &blocks, const UserFileNames &names, platform::WriteError *why) {
    if (blocks.WordsKnown == 0)
        return SaveOutcome::NotRead;
    // Only a copy that holds the extended word count is saved as 140 lines; any other count gives
    // 112.
    const int extendedDataBlock = blocks.WordsKnown == dataWordCount(1) ? 1 : 0;
    // Because the work is done on a copy, a failed check, folder or write leaves the blocks
    // untouched.
    EcuBlocks saved = blocks;
    prepareBlocksForSave(saved);
    if (!wholeBlocks(saved, blocks.WordsKnown))
        return SaveOutcome::Unwritable;
    const auto folder = makeLevelFolders(names, why);
    if (!folder)
        return SaveOutcome::NoFolder;
    const QString path = saveFilePath(*folder, names.file, blocks.SemiEcu);
    if (!writeLinesAtomically(path, settingsFileLines(saved, extendedDataBlock), why))
        return SaveOutcome::NotWritten;
    blocks = saved;
    return SaveOutcome::Saved;
}

LoadedFile readSettingsFile(int semiEcu, const UserFileNames &names) {
    const QString folder = userFilesFolder({names.level1, names.level2, names.level3});
    const QString path = loadFilePath(folder, names.file, semiEcu);
    // A link planted in the tree is not followed out of the root.
    if (!platform::insideRoot(path))
        return {LoadOutcome::Missing, {}};
    const auto fields = readFields(path);
    if (!fields)
        return {LoadOutcome::Missing, {}};
    const auto check = checkSettingsFile(*fields);
    if (!check.content)
        return {LoadOutcome::Unsound, {}};
    return {LoadOutcome::Loaded, *check.content};
}

void takeOverLoadedFile(EcuBlocks &blocks, const SettingsFileContent &content) {
    takeOverSettingsFile(blocks, content);
    // The larger count is kept, so a 112-line file loaded over blocks that know more words leaves
    // WordsKnown as it was.
    blocks.WordsKnown = std::max(blocks.WordsKnown, content.wordCount);
}

LoadOutcome loadSettingsFile(EcuBlocks &blocks, int semiEcu, const UserFileNames &names) {
    const LoadedFile file = readSettingsFile(semiEcu, names);
    if (file.content)
        takeOverLoadedFile(blocks, *file.content);
    return file.outcome;
}
