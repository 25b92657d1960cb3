#pragma once

// Tests the pages and the block transfers make on the ECU's program version code.
namespace versions {

// "Semi" firmware: additive gas-offset model, ".qqq" settings files.
inline bool isSemi(int code) {
    return (code >= 45 && code <= 49) || code == 51 || (code >= 65 && code <= 69);
}

// Codes whose written configuration carries bit 0 of position 19 set.
inline bool bitZeroRuleApplies(int code) { return code > 3 && code < 60; }

// From 60 on the default files carry the enrichment tail.
inline bool hasExtendedDefaults(int code) { return code >= 60; }

}  // namespace versions
