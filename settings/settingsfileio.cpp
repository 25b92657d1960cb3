#include "settings/settingsfileio.h"
#include "settings/blockwrite.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include <algorithm>

SaveOutcome saveSettingsFile(EcuBlocks &blocks, int extendedDataBlock, const UserFileNames &names,
                             platform::WriteError *why) {
    if (blocks.WordsKnown < dataWordCount(extendedDataBlock))
        return SaveOutcome::NotRead;
    EcuBlocks saved = blocks;
    prepareBlocksForSave(saved);
    if (!wholeBlocks(saved, dataWordCount(extendedDataBlock)))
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

LoadOutcome loadSettingsFile(EcuBlocks &blocks, int semiEcu, const UserFileNames &names) {
    const QString folder = userFilesFolder({names.level1, names.level2, names.level3});
    const QString path = loadFilePath(folder, names.file, semiEcu);
    // A link planted in the tree is not followed out of the root.
    if (!platform::insideRoot(path))
        return LoadOutcome::Missing;
    const auto fields = readFields(path);
    if (!fields)
        return LoadOutcome::Missing;
    const auto check = checkSettingsFile(*fields);
    if (!check.content)
        return LoadOutcome::Unsound;
    takeOverSettingsFile(blocks, *check.content);
    blocks.WordsKnown = std::max(blocks.WordsKnown, check.content->wordCount);
    return LoadOutcome::Loaded;
}
