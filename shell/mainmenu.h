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

    QPushButton *Command18;  // DIL & İLETİŞİM
    QPushButton *Command20;  // ECU RESET (type-image load)
    QPushButton *Command21;  // enrichment editor; enabled only for the extended data block
    ControlArray<QPushButton> Command75{QStringLiteral("Command75")};  // nozul, bağlantı şema, yardim

    // Hides every sub-menu button.
    void altkapat();

    QVBoxLayout *column() const { return column_; }

private:
    QVBoxLayout *column_;
};
