#pragma once
#include "calibration/enrichment.h"
#include "support/linkrig.h"

// An ECU with the enrichment table: 50 data words, version 1.10, enrichment on between
// 1000 and 6000 rpm, every entry at 0 %, and 25 % of enrichment in its live frames.
inline void extendedEcu(LinkRig &rig) {
    rig.ecu().extended = true;
    rig.ecu().setVersionCode(62);
    rig.ecu().data[EnrichEnableWord] = 440;
    rig.ecu().data[EnrichRpmLowWord] = 1000;
    rig.ecu().data[EnrichRpmHighWord] = 6000;
    for (int i = 0; i < EnrichEntries; ++i)
        rig.ecu().data[EnrichTableWord + i] = 32768;
    rig.ecu().live.enrichPercent = 25;
}
