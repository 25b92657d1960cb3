#pragma once
#include <QString>

class QWidget;
struct Context;

// The main window as the pages reach it: its main row, its sub-menu columns and its
// version lines.
class Screen {
public:
    virtual ~Screen() = default;

    // The main row and the start picture shown (menuac) or hidden (menukapat), then
    // pending events run.
    virtual void menuac() = 0;
    virtual void menukapat() = 0;
    // Hides every sub-menu button.
    virtual void altkapat() = 0;
    // Shows, or hides, the buttons of menu k (1..5), in the menu table's order.
    virtual void showSubMenu(int menu) = 0;
    virtual void hideSubMenu(int menu) = 0;
    // The main menu last chosen: 0 none, 1..4 the ECU menus, 5 the tools.
    virtual int currentMenu() const = 0;

    // The "ECU version:" line.
    virtual void showEcuVersion(const QString &text) = 0;
    // The fault button lit (light red) while the ECU reports stored faults.
    virtual void showFaultButton(bool lit) = 0;

    // The main window itself, for what a page must enable, disable or own.
    virtual QWidget &mainWindow() = 0;
};

// The main menu's procedures under their own names.
void menuac(Context &ctx);
void menukapat(Context &ctx);
void altkapat(Context &ctx);

// The menu numbers of the main row.
enum MenuNumber : int {
    NoMenu = 0,
    MenuProgramming = 1,  // PROGRAMLAMA
    MenuConfiguration = 2,  // YAPILANDIRMA
    MenuCalibration = 3,  // AYARLAR
    MenuDiagnostics = 4,  // TESHIS
    MenuTools = 5,        // YARDIMCI ARAÇLAR
};
