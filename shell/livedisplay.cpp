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
#include "ui/texts.h"
#include <QLineEdit>
#include <QPushButton>

using platform::fixedText;
using platform::numberText;

namespace {

void setBoxText(QLineEdit *box, const QString &text) {
    if (box->text() != text)
        box->setText(text);
}

// Two-decimal text: 2.5 → "2,50" with a decimal comma, "2.50" with a point.
QString twoDecimals(float value) { return fixedText(value, 2); }

// One alarmed box takes the next step of the blink shared by the three sensor boxes.
void showAlarm(QLineEdit *box, bool alarmed, LiveValues &v) {
    if (!alarmed) {
        setBackColour(box, colours::Black);
        return;
    }
    setBackColour(box, advanceAlarmBlink(v) ? colours::Yellow : colours::Black);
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

    // Status words and the fault button: lit while the ECU reports stored faults,
    // grey without the fault flag; with the flag but no fault word it stays as it was.
    setBoxText(text6(6), numberText(v.StatusWordA));
    setBoxText(text6(16), numberText(v.StatusWordB));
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
    const QString rpm = rpmText(v);
    setBoxText(text6(0), rpm);
    setBackColour(text6(0), v.Rpm == RpmReading::NotConnected ? colours::LightRed
                                                              : colours::Black);

    // Battery, or the ECU's enrichment on newer firmware.
    setBoxText(text6(9), numberText(blocks.VersionCode >= 60 ? v.EcuEnrichPercent
                                                             : v.BatteryVoltage));

    // Injection times.
    setBoxText(times.Text1[1], twoDecimals(v.PetrolTime));
    setBoxText(text6(1), twoDecimals(v.PetrolTime));
    if (v.GasTimeOnPetrol) {
        setBoxText(times.Text1[2], QStringLiteral("  "));
        setBoxText(text6(2), QStringLiteral("   "));
        text6(2)->setEnabled(false);
    } else {
        text6(2)->setEnabled(true);
        setBoxText(times.Text1[2], twoDecimals(v.GasTimes[0]));
        setBoxText(text6(2), twoDecimals(v.GasTimes[0]));
    }
    const bool gasShown = v.EcuStateBits[2] != 0;
    for (int k = 1; k < 4; ++k) {
        setBoxText(times.Text1[Frame4::PetrolBox[k]], twoDecimals(v.PetrolTimes[k]));
        setBoxText(times.Text1[Frame4::GasBox[k]],
                   gasShown ? twoDecimals(v.GasTimes[k]) : QStringLiteral("  "));
    }

    // Temperatures and P1, with the shared blink in the order coolant, gas, P1.
    setBoxText(text6(7), numberText(v.CoolantTemp));
    showAlarm(text6(7), v.CoolantAlarm, v);
    setBoxText(text6(8), numberText(v.GasTemp));
    showAlarm(text6(8), v.GasTempAlarm, v);
    setBoxText(text6(4), numberText(v.GasPressure));
    showAlarm(text6(4), v.P1Alarm, v);

    // MAP and DeltaP.
    if (v.MapUsed == MapSource::None) {
        setBoxText(text6(3), QStringLiteral("-----"));
        setBoxText(text6(5), QStringLiteral("-----"));
    } else {
        setBoxText(text6(3), numberText(v.MapShown));
        setBoxText(text6(5), numberText(v.DeltaP));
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
    for (const GraphSegment &line : step.lines)
        page.panePicture(line.pane)->drawLine(line.x1, line.y1, line.x2, line.y2,
                                              Frame12::paneColour(line.pane));
}
