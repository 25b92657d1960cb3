#pragma once
#include <QString>
#include <array>

// The four step panels of the automatic calibration page, in the fitter's order:
// Frame19, Frame23, Frame20, Frame24, with their "OK" marks Label55, Label61, Label56,
// Label29.
enum class AutoStep { PetrolUnloaded, GasUnloaded, PetrolLoaded, GasLoaded };

// A panel's back colour tells its step's state: button face (not done), yellow
// (running), light red (a precondition fails), light green (done).
enum class PanelLook { Idle, Running, Failing, Done };
// The look of the status line Label3: bright white or light red text on the page, or
// white text on light blue.
enum class StatusLook { White, LightRed, LightBlue };
// A cylinder box Text22(i): its design colour, light green on gas, light red on petrol.
enum class CylinderLook { Plain, Gas, Petrol };

// What the automatic calibration page shows, as values: the stage logic and the step
// jobs set it, the page paints its controls from it after each frame or click.
struct AutoPageView {
    std::array<PanelLook, 4> panels{};
    std::array<bool, 4> done{};          // the panels' "OK" marks
    int statusText = -1;                 // LangText index of Label3; -1 blank
    StatusLook statusLook = StatusLook::White;
    bool barShown = false;               // ProgressBar1, maximum 101
    int barValue = 0;
    bool cylindersShown = false;         // Label39 "Enjektörler:" and Text22(0..3)
    std::array<CylinderLook, 4> cylinders{};

    bool startEnabled = true;            // Command60 BAŞLA
    bool stopEnabled = false;            // Command61 DURDUR
    bool exitEnabled = true;             // Command29 ÇIKIŞ
    bool unloadedEnabled = false;        // Command43: the unloaded pair again
    bool loadedEnabled = false;          // Command44: the loaded pair again

    // Result boxes of the Parameters panel.
    std::array<QString, 3> unloadedMeans;  // Text15: petrol time, MAP, engine speed
    std::array<QString, 3> loadedMeans;    // Text16
    QString referencePetrolTime;           // Text20(2)
    QString referenceGasTime;              // Text19(3)

    PanelLook &panel(AutoStep step) { return panels[int(step)]; }
    void status(int text, StatusLook look) {
        statusText = text;
        statusLook = look;
    }
    void setCylinders(CylinderLook look) { cylinders.fill(look); }
};
