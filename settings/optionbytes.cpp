/*
 * Sets bit 0 of configuration position 19 when the version code falls under the rule.
 */
#include "settings/optionbytes.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "settings/versioncodes.h"

void applyBitZeroRule(EcuBlocks &blocks) {
    if (!versions::bitZeroRuleApplies(blocks.VersionCode))
        return;
    blocks.ConfigBlock[19] = float(platform::toWhole(blocks.ConfigBlock[19]) | 1);
}
