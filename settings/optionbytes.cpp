#include "settings/optionbytes.h"
#include "settings/ecublocks.h"
#include "settings/versioncodes.h"

void applyBitZeroRule(EcuBlocks &blocks) {
    if (!versions::bitZeroRuleApplies(blocks.VersionCode))
        return;
    int packed = 0;
    for (int i = 0; i < 8; ++i)
        packed += (blocks.OptionFlags[i] & 1) << i;
    blocks.ConfigBlock[19] = float(packed | 1);
}
