/*
 * Runs the advisor's screens as a small state machine in AdvisorState and derives a nozzle, pipe
 * and DeltaP recommendation from the engine data. The caption table pairs each Form8 control name
 * with its design text and an optional English text. The screen functions only set state.screen.
 * The exception is advisorChooseUnit, which also records PowerUnit, and both advisorBackFromData
 * and advisorEngineDataOk read that value afterwards. advisorEngineDataOk checks the fields in
 * order, converts the value to HP, shares it per cylinder, derates it and takes the nozzle from
 * it.
 */
#include "settings/advisor.h"
#include "platform/numbers.h"
#include <cmath>

namespace {

constexpr AdvisorCaption Captions[] = {
    {"Label1", "LPG EKİPMAN KONFİGÜRASYONU", " LPG EQUIPMENT CONFIGURATION "},
    {"Command1", "BAŞLA", "START"},
    {"Label2", "MOTOR GÜCÜNÜ veya MOTOR HACMİNİ GİRİNİZ", "ENTER ENGINE POWER OR ENGINE DISPLACEMENT"},
    {"Command2(0)", "MOTOR GÜCÜ", "ENGINE POWER"},
    {"Command2(1)", "MOTOR HACMİ", "ENGINE DISP."},
    {"Label3(0)", "MOTOR GÜCÜ BİRİMİ", "ENGINE POWER UNIT"},
    {"Option1(0)", "HP (PS)", nullptr},
    {"Option1(1)", "KW", nullptr},
    {"Command3(0)", "OK", nullptr},
    {"Command4(0)", "< GERİ", "< BACK"},
    {"Label3(1)", "MOTOR HACMİ BİRİMİ", "ENGINE DISPLACEMENT UNIT"},
    {"Option1(2)", "CU.İN (cubic inch)", nullptr},
    {"Option1(3)", "CM3 (CC.)", nullptr},
    {"Command3(1)", "OK", nullptr},
    {"Command4(1)", "< GERİ", "< BACK"},
    {"Label4", "MOTOR DEĞERLERİNİ GİRİNİZ", "ENTER ENGINE DATA"},
    {"Label5(0)", "Motor Gücü :", "Engine Power :"},
    {"Label5(1)", "Silindir Sayısı :", "No. of Cylinders :"},
    {"Label5(2)", "Motor Tipi :", "Engine Type :"},
    {"Label5(3)", "Enjeksiyon Tipi :", "Injection Type :"},
    {"Command5", "OK", nullptr},
    {"Command6", "< GERİ", "< BACK"},
    {"Label7", "SİSTEM KONFİGÜRASYONU", "SYSTEM CONFIGURATION"},
    {"Label8(0)", "Nozul Çapı :", "Nozzle Dia. :"},
    {"Label8(1)", "Bakır Boru Çapı :", "Gas Pipe Dia. :"},
    {"Label8(2)", "DeltaP basınç :", "DeltaP Pressure :"},
    {"Command7", "ÇIKIŞ", "EXIT"},
    {"Command8", "< GERİ", "< BACK"},
};

}  // namespace

std::span<const AdvisorCaption> advisorCaptions() { return Captions; }

QString advisorCaptionText(const AdvisorCaption &caption, int langIndex) {
    // Any langIndex but 0 takes the English text where one exists; "Option1(0)" has none, so it
    // reads "HP (PS)" in every language.
    return QString::fromUtf8(langIndex != 0 && caption.english ? caption.english : caption.design);
}

void advisorStart(AdvisorState &state) { state.screen = AdvisorScreen::Kind; }

void advisorChooseKind(AdvisorState &state, int kind) {
    // Any kind other than 0 leads to the displacement screen.
    state.screen = kind == 0 ? AdvisorScreen::PowerUnit : AdvisorScreen::DisplacementUnit;
}

void advisorBackToKind(AdvisorState &state) { state.screen = AdvisorScreen::Kind; }

AdvisorUnitTexts advisorChooseUnit(AdvisorState &state, int kind, int chosenOption, int langIndex) {
    state.screen = AdvisorScreen::EngineData;
    const bool english = langIndex != 0;
    if (kind == 0) {
        state.PowerUnit = chosenOption == 0 ? 0 : 1;
        return {english ? QStringLiteral(" Engine Power : ") : QStringLiteral(" Motor Gücü : "),
                chosenOption == 0 ? QStringLiteral("HP (PS)") : QStringLiteral("KW")};
    }
    // On the displacement screen option 3 means cm3 (2); any other option, 2 among them, means
    // cubic inch (3).
    state.PowerUnit = chosenOption == 3 ? 2 : 3;
    return {english ? QStringLiteral(" Engine Disp. : ") : QStringLiteral(" Motor Hacmi : "),
            chosenOption == 3 ? QStringLiteral("CM3 (CC.)") : QStringLiteral("CU.IN (cubic inch)")};
}

void advisorBackFromData(AdvisorState &state) {
    // PowerUnit 0 or 1 came from the power screen, 2 or 3 from the displacement screen.
    state.screen = state.PowerUnit <= 1 ? AdvisorScreen::PowerUnit : AdvisorScreen::DisplacementUnit;
}

void advisorBackFromResults(AdvisorState &state) { state.screen = AdvisorScreen::EngineData; }

AdvisorOutcome advisorEngineDataOk(AdvisorState &state, const AdvisorEntries &entries) {
    AdvisorOutcome outcome;
    // The first field out of its range stops the press.
    state.EngineValue = float(platform::leadingNumber(entries.value));
    if (!(state.EngineValue >= 10 && state.EngineValue <= 8000)) {
        outcome.refused = AdvisorField::Value;
        return outcome;
    }
    state.CylinderCount = float(platform::leadingNumber(entries.cylinders));
    // The count is a float, so 4.5 passes; it is at least 3 from here on, so the division below
    // never divides by zero.
    if (!(state.CylinderCount >= 3 && state.CylinderCount <= 12)) {
        outcome.refused = AdvisorField::Cylinders;
        return outcome;
    }
    if (entries.engineType < 0) {
        outcome.refused = AdvisorField::EngineType;
        return outcome;
    }
    if (entries.injectionType < 0) {
        outcome.refused = AdvisorField::InjectionType;
        return outcome;
    }

    // The power in HP, then per cylinder.
    const double value = state.EngineValue;
    // Examples: 100 kW gives 134.05 HP; 2000 cm3 gives 2000*0.06 = 120 HP; 122 cubic inch gives
    // 122*0.06*16.39 ≈ 120 HP.
    switch (state.PowerUnit) {
    case 0: state.EnginePower = float(value); break;
    case 1: state.EnginePower = float(value / 0.746); break;
    case 2: state.EnginePower = float(value * 0.06); break;
    default: state.EnginePower = float(value * 0.06 * 16.39); break;
    }
    state.PowerPerCylinder = state.EnginePower / state.CylinderCount;

    // Pipe and pressure follow the whole engine's power.
    const bool large = state.EnginePower > 160;
    outcome.pipe = large ? QStringLiteral(" 8 mm. ") : QStringLiteral(" 6 mm. ");
    outcome.deltaP = large ? QStringLiteral(" 1500 mbar. ") : QStringLiteral(" 1200 mbar. ");

    // A turbo engine is derated once; a naturally aspirated one when its injectors
    // fire in groups.
    const bool turbo = entries.engineType == 1;
    if (turbo)
        state.PowerPerCylinder *= 0.75f;
    // A normal engine with sequential injection (0) keeps its full share; a turbo is derated
    // whatever its injection type.
    if (entries.engineType == 0 && entries.injectionType >= 1)
        state.PowerPerCylinder *= 0.75f;

    // The nozzle, within 1.5..3.0 mm.
    double nozzle = platform::roundHalfEven(std::sqrt(double(state.PowerPerCylinder) * 0.2), 1);
    nozzle = nozzle > 3 ? 3.0 : nozzle < 1.5 ? 1.5 : nozzle;
    state.NozzleDiameter = float(nozzle);
    outcome.nozzle = platform::numberText(state.NozzleDiameter) + QStringLiteral(" mm.");

    // Only a fully accepted press gets here; a refused one returns earlier with the screen left
    // unchanged.
    state.screen = AdvisorScreen::Results;
    return outcome;
}
