#include "shell/mainmenu.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/timerbank.h"
#include "platform/wait.h"
#include "ui/controls.h"
#include "shell/form1.h"
#include "shell/languagepage.h"
#include "shell/livepages.h"
#include "shell/mainpicture.h"
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A sub-menu button: its design top (twips) places it in the column; the columns all
// end on the same bottom row.
struct Placed {
    QPushButton *button;
    int top;
};

QPushButton *subMenuButton(const char *name, const char *caption) {
    auto *button = named<QPushButton>(name, QString::fromUtf8(caption));
    setBackColour(button, colours::SubMenu);
    button->setMinimumHeight(36);
    button->hide();
    button->setEnabled(false);  // until its page exists
    return button;
}

}  // namespace

MainMenu::MainMenu(QVBoxLayout *column) : column_(column) {
    Command48 = subMenuButton("Command48", "ECU'DAN DOSYAYA");
    Command6 = subMenuButton("Command6", "ADIM ADIM PROGRAMLAMA");
    Command7 = subMenuButton("Command7", "DOSYADAN PROGRAMLAMA");
    Command8 = subMenuButton("Command8", "SÜRÜS KONFORU");
    Command13 = subMenuButton("Command13", "GEÇIS");
    Command14 = subMenuButton("Command14", "SEVİYE AYARI");
    Command15 = subMenuButton("Command15", "rpm map");
    Command31 = subMenuButton("Command31", " ARAÇ TİPİ && ENJEKTÖRLER");
    Command24 = subMenuButton("Command24", "FABRİKA AYARLARINA DÖN");
    Command9 = subMenuButton("Command9", "OTOMATIK AYAR");
    Command10 = subMenuButton("Command10", "MANUEL AYAR");
    Command11 = subMenuButton("Command11", "YOL AYARI");
    Command21 = subMenuButton("Command21", "harita");
    Command16 = subMenuButton("Command16", "VERI DENETLEME");
    Command17 = subMenuButton("Command17", "ELEMAN TESTI");
    Command65 = subMenuButton("Command65", "ENJEKTÖR AKIŞ TESTİ");
    Command55 = subMenuButton("Command55", "ENJEKSİYON SÜRELERİ");
    Command71 = subMenuButton("Command71", "ARIZA ");
    Command18 = subMenuButton("Command18", "DIL && İLETİŞİM");
    Command20 = subMenuButton("Command20", "ECU RESET");
    const char *tools[] = {"nozul", "bağlantı şema", "yardim"};
    for (int i = 0; i < 3; ++i)
        Command75.add(i, subMenuButton("", tools[i]));

    std::vector<Placed> placed{
        {Command48, 8280}, {Command6, 6840},  {Command7, 7560},  {Command8, 4680},
        {Command13, 5400}, {Command14, 6120}, {Command15, 6840}, {Command31, 7560},
        {Command24, 8280}, {Command9, 6120},  {Command10, 6840}, {Command11, 7560},
        {Command21, 8280}, {Command16, 5400}, {Command17, 6840}, {Command65, 7560},
        {Command55, 6120}, {Command71, 8280}, {Command18, 7560}, {Command20, 8280},
        {Command75[0], 5400}, {Command75[1], 6120}, {Command75[2], 6840},
    };
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.top < b.top; });
    column_->addStretch(1);
    for (const Placed &p : placed)
        column_->addWidget(p.button);
}

std::vector<QPushButton *> MainMenu::columnOf(int k) const {
    switch (k) {
    case 1: return {Command48, Command6, Command7};
    case 2: return {Command8, Command13, Command14, Command15, Command31, Command24};
    case 3: return {Command9, Command10, Command11, Command21};
    case 4: return {Command16, Command17, Command65, Command55, Command71};
    case 5: return {Command18, Command20, Command75[0], Command75[1], Command75[2]};
    default: return {};
    }
}

void MainMenu::showSubMenu(int k) {
    for (QPushButton *button : columnOf(k))
        button->show();
}

void MainMenu::showFaultButton(bool lit) {
    FaultButtonLit = lit;
    setBackColour(Command71, lit ? colours::LightRed : colours::SubMenu);
}

void MainMenu::altkapat() {
    for (QPushButton *button :
         {Command6, Command7, Command8, Command9, Command10, Command11, Command21, Command13,
          Command14, Command15, Command16, Command17, Command65, Command18, Command55, Command20,
          Command31, Command24, Command48, Command71, Command75[0], Command75[1], Command75[2]})
        button->hide();
}

namespace {

// The main row and the start picture.
std::vector<QWidget *> mainRow(Form1 &form1) {
    return {form1.Command1, form1.Command12, form1.Command2, form1.Command3,
            form1.Command4, form1.Command5,  form1.Picture6};
}

// The five menu buttons, in menu order (PROGRAMLAMA .. YARDIMCI ARAÇLAR).
std::vector<QPushButton *> menuButtons(Form1 &form1) {
    return {form1.Command1, form1.Command12, form1.Command2, form1.Command3, form1.Command4};
}

void colourRow(Form1 &form1, int pressed) {
    const std::vector<QPushButton *> buttons = menuButtons(form1);
    for (int k = 1; k <= 5; ++k)
        setBackColour(buttons[k - 1], k == pressed ? colours::MainRowPressed : colours::MainRow);
}

// The language and communication page's opener and exit leave CurrentMenu alone.
std::vector<QPushButton *> languagePageButtons(MainMenu &menu) {
    return {menu.Command18, menu.Command20, menu.Command75[0], menu.Command75[1], menu.Command75[2]};
}

void openLanguagePage(Context &ctx) {
    ctx.form1.languagePage()->show();
    menukapat(ctx);
    for (QPushButton *button : languagePageButtons(ctx.menu))
        button->hide();
}

void leaveLanguagePage(Context &ctx) {
    ctx.form1.languagePage()->hide();
    menuac(ctx);
    for (QPushButton *button : languagePageButtons(ctx.menu))
        button->show();
}

void toolsClicked(Context &ctx) {
    colourRow(ctx.form1, 5);
    ctx.menu.CurrentMenu = 5;
    ctx.menu.altkapat();
    ctx.menu.showSubMenu(5);
}

}  // namespace

void menuac(Context &ctx) {
    for (QWidget *control : mainRow(ctx.form1))
        control->show();
    platform::doEvents();
}

void menukapat(Context &ctx) {
    for (QWidget *control : mainRow(ctx.form1))
        control->hide();
    platform::doEvents();
}

void hideDiagnosticsColumn(Context &ctx) {
    MainMenu &menu = ctx.menu;
    for (QPushButton *button : {menu.Command16, menu.Command55, menu.Command17, menu.Command65,
                                menu.Command71})
        button->hide();
}

void showDiagnosticsColumn(Context &ctx) {
    MainMenu &menu = ctx.menu;
    for (QPushButton *button : {menu.Command16, menu.Command17, menu.Command55, menu.Command65,
                                menu.Command71})
        button->show();
}

void ecuMenuClicked(Context &ctx, int menu) {
    Form1 &form1 = ctx.form1;
    colourRow(form1, menu);
    for (QPushButton *button : menuButtons(form1))
        button->setEnabled(false);

    const int bootloaderBefore = ctx.link.BootloaderSeen;
    // A search already running (ECU RESET starts one without locking the row) is
    // awaited like our own: returning here would leave the row disabled for good.
    if (!awaitPortSearch(ctx))
        platform::waitUntil("PortSearchEnded", [&] { return !ctx.timers[Timer19PortSearch].enabled(); });

    // The ECU answered with its boot loader meanwhile: the tools-only state it chose
    // stays, with the tools button usable.
    if (ctx.link.BootloaderSeen == 1 && bootloaderBefore == 0) {
        form1.Command4->setEnabled(true);
        return;
    }

    ctx.menu.CurrentMenu = menu;
    ctx.menu.altkapat();
    ctx.menu.showSubMenu(menu);
    for (QPushButton *button : menuButtons(form1))
        button->setEnabled(true);
    if (menu == 3)
        platform::doEvents();
}

void installMainMenu(Context &ctx) {
    Form1 &form1 = ctx.form1;
    const std::vector<QPushButton *> buttons = menuButtons(form1);
    for (int k = 1; k <= 4; ++k)
        QObject::connect(buttons[k - 1], &QPushButton::clicked, &form1,
                         [&ctx, k] { ecuMenuClicked(ctx, k); });
    QObject::connect(form1.Command4, &QPushButton::clicked, &form1, [&ctx] { toolsClicked(ctx); });
    for (QPushButton *button : buttons)
        setBackColour(button, colours::MainRow);
    setBackColour(form1.Command5, colours::MainRow);  // the design colour of all six
    QObject::connect(ctx.menu.Command18, &QPushButton::clicked, &form1,
                     [&ctx] { openLanguagePage(ctx); });
    QObject::connect(form1.languagePage()->Command19, &QPushButton::clicked, &form1,
                     [&ctx] { leaveLanguagePage(ctx); });
    ctx.menu.Command18->setEnabled(true);
}
