#pragma once
#include "ui/controls.h"
#include <vector>

class QPushButton;
class QVBoxLayout;
struct Context;

// The sub-menu columns at the left of the main window and the menu last chosen. Every
// sub-menu button is hidden at start; a button whose page is not built yet stays
// disabled.
class MainMenu {
public:
    explicit MainMenu(QVBoxLayout *column);

    int CurrentMenu = 0;  // 0 none, 1..4 the ECU menus, 5 YARDIMCI ARAÇLAR

    // PROGRAMLAMA
    QPushButton *Command48;  // read the ECU and save it to a file
    QPushButton *Command6;   // ADIM ADIM PROGRAMLAMA
    QPushButton *Command7;   // DOSYADAN PROGRAMLAMA
    // YAPILANDIRMA
    QPushButton *Command8;   // SÜRÜS KONFORU
    QPushButton *Command13;  // GEÇIS
    QPushButton *Command14;  // SEVİYE AYARI
    QPushButton *Command15;  // lambda and RPM signal
    QPushButton *Command31;  // ARAÇ TİPİ & ENJEKTÖRLER
    QPushButton *Command24;  // FABRİKA AYARLARINA DÖN
    // AYARLAR
    QPushButton *Command9;   // OTOMATIK AYAR
    QPushButton *Command10;  // MANUEL AYAR
    QPushButton *Command11;  // YOL AYARI
    QPushButton *Command21;  // enrichment editor; enabled only for the extended data block
    // TESHIS
    QPushButton *Command16;  // VERI DENETLEME
    QPushButton *Command17;  // ELEMAN TESTI
    QPushButton *Command65;  // ENJEKTÖR AKIŞ TESTİ
    QPushButton *Command55;  // ENJEKSİYON SÜRELERİ
    QPushButton *Command71;  // ARIZA: its colour tells stored faults
    // YARDIMCI ARAÇLAR
    QPushButton *Command18;  // DIL & İLETİŞİM
    QPushButton *Command20;  // ECU RESET (type-image load)
    ControlArray<QPushButton> Command75{QStringLiteral("Command75")};  // nozul, bağlantı şema, yardim

    // The fault button's colour as state: light red, else the sub-menu colour.
    bool FaultButtonLit = false;
    void showFaultButton(bool lit);

    // The buttons of menu k (1..5) in the order the main button shows them.
    std::vector<QPushButton *> columnOf(int k) const;
    // Makes the buttons of menu k visible in that order (0: none).
    void showSubMenu(int k);

    // Hides every sub-menu button.
    void altkapat();

    QVBoxLayout *column() const { return column_; }

private:
    QVBoxLayout *column_;
};

// Show and hide the main row (and the start picture, where there is one), then let
// pending events run.
void menuac(Context &ctx);
void menukapat(Context &ctx);

// The TESHIS column hidden while one of its pages shows, and back.
void hideDiagnosticsColumn(Context &ctx);
void showDiagnosticsColumn(Context &ctx);

// The main buttons and the sub-menu buttons whose pages exist.
void installMainMenu(Context &ctx);

// A main button that needs the ECU (menu 1..4): searches the port first when no ECU was
// found, then shows its column.
void ecuMenuClicked(Context &ctx, int menu);
