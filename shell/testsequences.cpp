/*
 * Builds the flow test's paced command lists, each repeating a channel command three times; paced
 * waits after every step but the last, and may empty the input before each send.
 */
#include "shell/testsequences.h"

namespace {
// n sends of the given commands, waits after all but the last.
Sequence paced(const QList<Command> &commands, bool flushEach) {
    Sequence steps;
    // With four commands, i + 1 < 4 holds for i = 0..2, so the first three steps wait and the
    // fourth does not.
    for (int i = 0; i < commands.size(); ++i)
        steps.append({flushEach, commands[i], i + 1 < commands.size()});
    return steps;
}
}  // namespace

Sequence openingSequence() {
    const Command enter = cmd::ChannelModeEnter;
    return paced({enter, enter, enter}, false);
}

Sequence pairToGasSequence(const CylinderPair &pair) {
    const Command select = cmd::ChannelCommand(pair.select);
    return paced({cmd::ChannelModeEnter, select, select, select}, true);
}

Sequence pairToPetrolSequence(const CylinderPair &pair) {
    const Command restore = cmd::ChannelCommand(pair.restore);
    return paced({restore, restore, restore}, true);
}
