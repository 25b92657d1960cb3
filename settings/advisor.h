#pragma once
#include <QString>
#include <optional>
#include <span>

// The equipment advisor (Form8) without its controls: its fixed captions, its screens
// and the recommendation of a nozzle, a gas pipe and a DeltaP pressure from the engine's
// data. It talks to no ECU and gives nothing back to the main window.

// A control's design caption and, where the window has one, the English caption that
// replaces it at start-up for every language but the first.
struct AdvisorCaption {
    const char *control;  // objectName within Form8
    const char *design;
    const char *english;  // nullptr: the design caption stays
};
std::span<const AdvisorCaption> advisorCaptions();
QString advisorCaptionText(const AdvisorCaption &caption, int langIndex);

inline constexpr char AdvisorWindowTitle[] = "VELNOR LPG & CNG OTOGAZ SİSTEMLERİ";
inline constexpr const char *AdvisorEngineTypes[] = {"Normal", "Turbo"};  // Combo2
inline constexpr const char *AdvisorInjectionTypes[] = {"Sıralı", "Yarı-sıralı", "Full grup"};  // Combo1

enum class AdvisorScreen { Start, Kind, PowerUnit, DisplacementUnit, EngineData, Results };

// The window's values, kept from one use to the next.
struct AdvisorState {
    AdvisorScreen screen = AdvisorScreen::Start;
    int PowerUnit = 0;  // 0 HP (PS), 1 kW, 2 cm3, 3 cubic inch
    float EngineValue = 0, CylinderCount = 0, EnginePower = 0, PowerPerCylinder = 0,
          NozzleDiameter = 0;
};

// Command1: the kind screen.
void advisorStart(AdvisorState &state);
// Command2(kind): 0 power, 1 displacement; the value box Text1 is emptied (one blank).
void advisorChooseKind(AdvisorState &state, int kind);
// Command4(i): back to the kind screen.
void advisorBackToKind(AdvisorState &state);

// Command3(kind) with the Option1 element chosen on that screen: the unit, and the
// engine data screen's value caption Label5(0) and unit label Label6.
struct AdvisorUnitTexts {
    QString valueCaption;
    QString unit;
};
AdvisorUnitTexts advisorChooseUnit(AdvisorState &state, int kind, int chosenOption, int langIndex);
// Command6: back to the unit screen of the unit in use.
void advisorBackFromData(AdvisorState &state);
// Command8: back to the engine data screen.
void advisorBackFromResults(AdvisorState &state);

// The engine data as typed and chosen; -1 for a list with nothing chosen.
struct AdvisorEntries {
    QString value;      // Text1
    QString cylinders;  // Text2
    int engineType;     // Combo2: 0 Normal, 1 Turbo
    int injectionType;  // Combo1: 0 sequential, 1 semi-sequential, 2 full group
};
// The fields in the order they are checked.
enum class AdvisorField { Value, Cylinders, EngineType, InjectionType };
struct AdvisorOutcome {
    // The first field refused (it turns red; the fields before it take the window's
    // background, those after keep their colour); nothing when all were taken.
    std::optional<AdvisorField> refused;
    QString nozzle;  // Label9(0), e.g. "2.2 mm."
    QString pipe;    // Label9(1)
    QString deltaP;  // Label9(2)
};
// Command5: checks the entries and, when all are taken, shows the results screen.
AdvisorOutcome advisorEngineDataOk(AdvisorState &state, const AdvisorEntries &entries);
