#include "shell/livedisplay.h"
#include "link/livedecode.h"
#include "link/livevalues.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "ui/picturebox.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/screen.h"
#include "ui/shownnumbers.h"
#include "ui/texts.h"
#include <QLineEdit>
#include <QPushButton>

namespace {

// Two-decimal text: 2.5 → "2,50" with a decimal comma, "2.50" with a point.
constexpr int TwoDecimals = 2;

// One alarmed box takes the next step of the blink shared by the three sensor boxes.
void showAlarm(Frame12 &page, int box, bool alarmed, LiveValues &v) {
    if (!alarmed) {
        page.showValueGround(box, colours::Black);
        return;
    }
    page.showValueGround(box, advanceAlarmBlink(v) ? colours::Yellow : colours::Black);
}

// A lamp: black while off, light green while on, light red while on with its warning.
QColor lampColour(int on, int warning) {
    if (on != 1)
        return colours::Black;
    return warning == 1 ? colours::LightRed : colours::LightGreen;
}

}  // namespace

void displayLongFrame(Context &ctx, Frame12 &page, Frame4 &times) {
    LiveValues &v = ctx.live;
    const EcuBlocks &blocks = ctx.blocks;
    const auto &lang = ctx.texts.LangText;
    auto text6 = [&](int i) { return page.Text6[i]; };
    // Every write below skips what the box or button already shows: most values stay
    // the same from one frame to the next.
    ShownNumbers &shown = page.shownNumbers;

    // Status words and the fault button: lit while the ECU reports stored faults,
    // grey without the fault flag; with the flag but no fault word it stays as it was.
    shown.show(text6(6), v.StatusWordA);
    shown.show(text6(16), v.StatusWordB);
    if (v.ResetCauseBits[12] != 1)
        ctx.screen.showFaultButton(false);
    else if (platform::toWhole(blocks.ConfigBlock[57]) == 128 || blocks.DataBlock[7] != 0 ||
             blocks.DataBlock[8] != 0 || blocks.DataBlock[9] != 0)
        ctx.screen.showFaultButton(true);

    // Lamps.
    setBackColour(text6(11), lampColour(v.IndicatorBits[2], v.IndicatorBits[3]));
    setBackColour(text6(12), lampColour(v.IndicatorBits[4], v.IndicatorBits[5]));
    setBackColour(text6(15), v.EcuStateBits[15] == 1 && v.EcuStateBits[7] == 0
                                 ? colours::LightGreen
                                 : colours::Black);

    // Engine speed.
    if (v.Rpm == RpmReading::Speed)
        shown.show(text6(0), v.EngineRpm);
    else
        setBoxText(text6(0), rpmText(v));
    page.showValueGround(0, v.Rpm == RpmReading::NotConnected ? colours::LightRed : colours::Black);

    // Battery, or the ECU's enrichment on newer firmware.
    shown.show(text6(9), blocks.VersionCode >= 60 ? v.EcuEnrichPercent : v.BatteryVoltage);

    // Injection times.
    shown.show(times.Text1[1], v.PetrolTime, TwoDecimals);
    shown.show(text6(1), v.PetrolTime, TwoDecimals);
    if (v.GasTimeOnPetrol) {
        setBoxText(times.Text1[2], QStringLiteral("  "));
        setBoxText(text6(2), QStringLiteral("   "));
        text6(2)->setEnabled(false);
    } else {
        text6(2)->setEnabled(true);
        shown.show(times.Text1[2], v.GasTimes[0], TwoDecimals);
        shown.show(text6(2), v.GasTimes[0], TwoDecimals);
    }
    const bool gasShown = v.EcuStateBits[2] != 0;
    for (int k = 1; k < 4; ++k) {
        shown.show(times.Text1[Frame4::PetrolBox[k]], v.PetrolTimes[k], TwoDecimals);
        if (gasShown)
            shown.show(times.Text1[Frame4::GasBox[k]], v.GasTimes[k], TwoDecimals);
        else
            setBoxText(times.Text1[Frame4::GasBox[k]], QStringLiteral("  "));
    }

    // Temperatures and P1, with the shared blink in the order coolant, gas, P1.
    shown.show(text6(7), v.CoolantTemp);
    showAlarm(page, 7, v.CoolantAlarm, v);
    shown.show(text6(8), v.GasTemp);
    showAlarm(page, 8, v.GasTempAlarm, v);
    shown.show(text6(4), v.GasPressure);
    showAlarm(page, 4, v.P1Alarm, v);

    // MAP and DeltaP.
    if (v.MapUsed == MapSource::None) {
        setBoxText(text6(3), QStringLiteral("-----"));
        setBoxText(text6(5), QStringLiteral("-----"));
    } else {
        shown.show(text6(3), v.MapShown);
        shown.show(text6(5), v.DeltaP);
    }

    // Fuel button: its colour is the state the fuel switch reads.
    const bool onPetrol = v.FuelStateBits[5] == 1;
    v.LogRecord.FuelText = lang[onPetrol ? 20 : 19];
    page.showFuelButton(onPetrol, v.LogRecord.FuelText);

    // Nozzle verdict.
    const int verdict = nozzleVerdictTextIndex(v.Nozzle);
    setBoxText(text6(10), verdict < 0 ? QStringLiteral("---------") : lang[verdict]);
}

void drawGraphSegment(Frame12 &page, const LiveValues &live) {
    const GraphStep step = advanceGraphs(page.graphs, live.GraphY);
    if (step.clearAll) {
        for (int p = 1; p <= 4; ++p)
            page.panePicture(p)->clear();
    }
    // Each pane's lines with one painter.
    for (int p = 1; p <= 4; ++p) {
        std::vector<QLine> lines;
        for (const GraphSegment &line : step.lines)
            if (line.pane == p)
                lines.emplace_back(line.x1, line.y1, line.x2, line.y2);
        if (!lines.empty())
            page.panePicture(p)->drawTrace(lines, Frame12::paneColour(p));
    }
}
