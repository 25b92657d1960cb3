/*
 * Puts the simulated car into known states and tests them. onGas and atRest read the ECU's own
 * state, referencePair writes a gas pair into its data words, and livePageOnGas clicks through to
 * the live data page and switches to gas, waiting at each step within its time limit.
 */
#include "support/drivencar.h"
#include "shell/frame12.h"
#include "support/windows.h"
#include <QPushButton>
#include <QTest>
#include <array>

bool onGas(const ecusim::Engine &ecu) { return (ecu.live.fuelState & 0x20) == 0; }

bool atRest(const ecusim::Engine &ecu) {
    // All four gas channels must be off, and so must channel mode, gas and the ECU's busy state.
    return !ecu.channels.mode && ecu.channels.gas == std::array<bool, 4>{} && !onGas(ecu) && !ecu.busy();
}

void referencePair(LinkRig &rig) {
    auto &data = rig.ecu().data;
    data[0] = 16384;
    data[1] = 2000;
    data[2] = 6000;
    data[3] = 16384;
    data[4] = 2000;
    // OR keeps the other bits of configuration byte 19.
    rig.ecu().config[19] |= 2;
}

bool livePageOnGas(LinkRig &rig) {
    QTest::mouseClick(rig.form->Command3, Qt::LeftButton);
    QTest::mouseClick(menu(rig.ctx()).button(QStringLiteral("Command16")), Qt::LeftButton);
    Frame12 &live = rig.form->page<Frame12>();
    if (!rig.sim.waitUntil([&] { return live.isVisible(); }, 15000))
        return false;
    const int frames = rig.ecu().framesSent();
    // GAS is clicked only after more than three further frames are sent.
    if (!rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 3; }, 10000))
        return false;
    QTest::mouseClick(live.Command54, Qt::LeftButton);
    return rig.sim.waitUntil(
        [&] { return onGas(rig.ecu()) && !live.FuelButtonOnPetrol && live.Command54->isEnabled(); }, 10000);
}
