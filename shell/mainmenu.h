#pragma once
#include "ui/controls.h"
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QPushButton;
class QWidget;
struct Context;

// The main row's buttons and the sub-menu columns at the left of the main window, from
// one table (shell/mainmenu.cpp): each sub-menu button with its caption field, its
// menu, its place in the column and the opener it runs. Every sub-menu button is hidden
// at start; a button whose page is not built yet names no opener and stays disabled.
class MainMenu {
public:
    // The main row (PROGRAMLAMA, YAPILANDIRMA, AYARLAR, TESHIS, YARDIMCI ARAÇLAR, ÇIKIŞ)
    // and the start picture, made by the main window.
    struct Row {
        QPushButton *Command1, *Command12, *Command2, *Command3, *Command4, *Command5;
        QWidget *Picture6;
    };
    // `column` is the empty widget the sub-menu buttons stand in, at the window's left.
    MainMenu(const Row &row, QWidget *column);

    int CurrentMenu = 0;          // 0 none, 1..4 the ECU menus, 5 YARDIMCI ARAÇLAR
    bool FaultButtonLit = false;  // the fault button Command71 is light red

    // A sub-menu button by its design name ("Command16", "Command75(2)").
    QPushButton *button(const QString &name) const;
    // The buttons of menu k (1..5) in the order the main button shows them.
    std::vector<QPushButton *> columnOf(int menu) const;
    void showSubMenu(int menu);
    void hideSubMenu(int menu);
    // Hides every sub-menu button.
    void altkapat();
    // The main row, the start picture and the sub-menu column shown or hidden.
    void showRow(bool shown);
    void showFaultButton(bool lit);

    // The boot loader answered: PROGRAMLAMA, YAPILANDIRMA, AYARLAR and TESHIS disabled and
    // recoloured, the tools column shown.
    void toolsOnly();

    // Connects the main row and every sub-menu button to its opener. A button named
    // twice in the table, or an opener no page offers, stops the program. mayOpen is
    // asked first, with the opener's name: the page opens only when it agrees.
    void install(Context &ctx, std::function<bool(const QString &opener)> mayOpen);

    QWidget *column() const { return column_; }

private:
    void ecuMenuClicked(Context &ctx, int menu);
    void openAfterSearch(Context &ctx, int menu, int bootloaderBefore);
    void toolsClicked();
    void colourRow(int pressed);
    std::vector<QPushButton *> menuButtons() const;

    Row row_;
    QWidget *column_;
    std::map<QString, QPushButton *> buttons_;
    ControlArray<QPushButton> Command75{QStringLiteral("Command75")};
};
