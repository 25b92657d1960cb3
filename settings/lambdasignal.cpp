/*
 * Maps the lambda and RPM signal page's choices onto the option flags and back, and keeps the page
 * state that the live decoding reads. Each choice that changes flags sets SettingsChanged and
 * calls konvert. openLambdaPage resets the multiplier and the calibration step, leaveLambdaPage
 * clears the scale flag, and applyLambdaPage copies the state into the decode inputs.
 */
#include "settings/lambdasignal.h"
#include "link/livedecode.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"

int lambdaOptionOf(const EcuBlocks &blocks) {
    if (blocks.OptionFlags[LambdaConnectedFlag] == 0)
        return 0;
    return blocks.OptionFlags[LambdaOemFlag] == 0 ? 1 : LambdaOem;
}

void chooseLambdaOption(EcuBlocks &blocks, LambdaPageState &page, int index) {
    page.LambdaOption = index;
    blocks.OptionFlags[LambdaConnectedFlag] = index == 0 ? 0 : 1;
    blocks.OptionFlags[LambdaOemFlag] = index == LambdaOem ? 1 : 0;
    blocks.SettingsChanged = 1;
    konvert(blocks);
}

bool chooseRpmSignal(EcuBlocks &blocks, int index) {
    blocks.OptionFlags2[RpmSignalConnectedFlag] = index;
    blocks.SettingsChanged = 1;
    konvert(blocks);
    return index == 1;
}

RpmScale rpmScaleOf(const EcuBlocks &blocks) {
    const int on = blocks.OptionFlags2[RpmScaleOnFlag];
    const int doubled = blocks.OptionFlags2[RpmScaleDoubleFlag];
    if (on == 0)
        return RpmScale::Off;
    if (on == 1 && doubled == 1)
        return RpmScale::Doubled;
    if (on == 1 && doubled == 0)
        return RpmScale::Halved;
    // Any other flag value, e.g. on = 2, is Other, and no click moves it from there.
    return RpmScale::Other;
}

bool clickRpmScale(EcuBlocks &blocks, LambdaPageState &page, int index) {
    // This is set even when the click is refused below, and stays set until leaveLambdaPage clears
    // it.
    page.RpmScaleActive = 1;
    const RpmScale before = rpmScaleOf(blocks);
    int &on = blocks.OptionFlags2[RpmScaleOnFlag];
    int &doubled = blocks.OptionFlags2[RpmScaleDoubleFlag];
    // Leaving a scaled state for off keeps the direction flag as it was.
    if (index == 0 && before == RpmScale::Off) {
        on = 1;
        doubled = 1;
    } else if (index == 0 && before == RpmScale::Halved) {
        on = 0;
    } else if (index == 1 && before == RpmScale::Off) {
        on = 1;
        doubled = 0;
    } else if (index == 1 && before == RpmScale::Doubled) {
        on = 0;
    } else {
        // Clicking the direction already active (e.g. "+" while Doubled) changes no flag, returns
        // false and leaves the multiplier alone.
        return false;
    }
    // The multiplier follows each accepted click: from the 1.0 that opening sets, "+" from Off
    // makes it 2, then "-" from Doubled brings it back to 1.
    page.RpmMultiplier = index == 0 ? page.RpmMultiplier * 2 : page.RpmMultiplier / 2;
    blocks.SettingsChanged = 1;
    konvert(blocks);
    return true;
}

void openLambdaPage(LambdaPageState &page) {
    page.RpmMultiplier = 1.0f;
    page.MapCalStep = 0;
}

void leaveLambdaPage(LambdaPageState &page) { page.RpmScaleActive = 0; }

void applyLambdaPage(const LambdaPageState &page, LiveDecodeInputs &inputs) {
    inputs.RpmScaleActive = page.RpmScaleActive;
    inputs.RpmMultiplier = page.RpmMultiplier;
    inputs.OemLambda = page.LambdaOption == LambdaOem;
}

LambdaLiveTexts lambdaLiveTexts(const LambdaPageState &page, const LiveValues &values) {
    LambdaLiveTexts texts;
    texts.speed = rpmText(values);
    texts.warningShown = values.Rpm == RpmReading::NotConnected;
    texts.sensorVoltage = page.LambdaOption == LambdaOem ? platform::numberText(values.MapSensorMv)
                                                         : QStringLiteral("---------");
    return texts;
}
