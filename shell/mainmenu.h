#pragma once
#include "shell/controls.h"

class QPushButton;
class QVBoxLayout;

// The sub-menu column at the left of the main window and the menu last chosen. It
// holds the sub-menu buttons that exist so far; every one is hidden at start, and a
// button whose page is not built yet stays disabled.
class MainMenu {
public:
    explicit MainMenu(QVBoxLayout *column);

    int CurrentMenu = 0;  // 0 none, 1..4 the ECU menus, 5 YARDIMCI ARAÇLAR

    QPushButton *Command7;   // DOSYADAN PROGRAMLAMA (file to ECU)
    QPushButton *Command48;  // ECU to file
    QPushButton *Command24;  // FABRİKA AYARLARINA DÖN
    QPushButton *Command18;  // DIL & İLETİŞİM
    QPushButton *Command20;  // ECU RESET (type-image load)
    QPushButton *Command21;  // enrichment editor; enabled only for the extended data block
    ControlArray<QPushButton> Command75{QStringLiteral("Command75")};  // nozul, bağlantı şema, yardim

    // Hides every sub-menu button.
    void altkapat();
    // Shows the column of menu 1..5 (the buttons of it that exist).
    void showSubMenu(int menu);

    QVBoxLayout *column() const { return column_; }

private:
    QVBoxLayout *column_;
};

struct Context;

// Hide and show the main-menu row (and the start picture, where there is one).
void menukapat(Context &ctx);
void menuac(Context &ctx);
