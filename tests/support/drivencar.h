#pragma once
#include "support/linkrig.h"

// The simulated car as the pages that drive it leave it, and the ways a test gets there.

// The engine runs on gas: the frames' fuel byte shows petrol off.
bool onGas(const ecusim::Engine &ecu);

// On petrol, every cylinder on petrol, out of channel mode, its stream stopped.
bool atRest(const ecusim::Engine &ecu);

// The pair in force that the manual calibration's sliders hold, set in the ECU before
// the search finds it.
void referencePair(LinkRig &rig);

// TEŞHİS → VERİ DENETLEME, then GAZ once its frames come: the engine on gas in channel
// mode, streaming.
bool livePageOnGas(LinkRig &rig);
