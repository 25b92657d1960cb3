#include "shell/mainmenu.h"
#include "link/linkstate.h"
#include "link/portsearch.h"
#include "link/timerbank.h"
#include "platform/fault.h"
#include "platform/wait.h"
#include "ui/captions.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The sub-menu columns. A menu's buttons are listed in the order its main button shows
// them; the design top (twips) places a button in the column, and the columns all end
// on the same bottom row. The opener is the one a page registered under that name;
// none while the page is not built.
struct MenuEntry {
    const char *button;
    int captionField;  // of the language file; LangText(k) is field 165 + k
    MenuNumber menu;
    int top;
    const char *designCaption;
    const char *opener;
};

constexpr MenuEntry MenuTable[] = {
    {"Command48", 3, MenuProgramming, 8280, "ECU'DAN DOSYAYA", "EcuToFile"},
    {"Command6", 10, MenuProgramming, 6840, "ADIM ADIM PROGRAMLAMA", "SetupWizard"},
    {"Command7", 11, MenuProgramming, 7560, "DOSYADAN PROGRAMLAMA", "FileToEcu"},
    {"Command8", 16, MenuConfiguration, 4680, "SÜRÜS KONFORU", "DrivingComfort"},
    {"Command13", 17, MenuConfiguration, 5400, "GEÇIS", "Switchover"},
    {"Command14", 18, MenuConfiguration, 6120, "SEVİYE AYARI", "FuelLevel"},
    {"Command15", 19, MenuConfiguration, 6840, "rpm map", "Lambda"},
    {"Command31", 20, MenuConfiguration, 7560, " ARAÇ TİPİ && ENJEKTÖRLER", "VehicleInjectors"},
    {"Command24", 21, MenuConfiguration, 8280, "FABRİKA AYARLARINA DÖN", "FactoryDefaults"},
    {"Command9", 12, MenuCalibration, 6120, "OTOMATIK AYAR", "AutoCalibration"},
    {"Command10", 13, MenuCalibration, 6840, "MANUEL AYAR", "ManualCalibration"},
    {"Command11", 14, MenuCalibration, 7560, "YOL AYARI", "RoadCalibration"},
    {"Command21", 15, MenuCalibration, 8280, "harita", "EnrichmentEditor"},
    {"Command16", 22, MenuDiagnostics, 5400, "VERI DENETLEME", "LiveData"},
    {"Command17", 24, MenuDiagnostics, 6840, "ELEMAN TESTI", "ComponentTest"},
    {"Command65", 25, MenuDiagnostics, 7560, "ENJEKTÖR AKIŞ TESTİ", "FlowTest"},
    {"Command55", 23, MenuDiagnostics, 6120, "ENJEKSİYON SÜRELERİ", "InjectionTimes"},
    {"Command71", 26, MenuDiagnostics, 8280, "ARIZA ", "FaultCodes"},
    {"Command18", 27, MenuTools, 7560, "DIL && İLETİŞİM", "LanguagePage"},
    {"Command20", 28, MenuTools, 8280, "ECU RESET", "TypeImageLoad"},
    {"Command75(0)", 165 + 81, MenuTools, 5400, "nozul", "Advisor"},
    {"Command75(1)", 165 + 82, MenuTools, 6120, "bağlantı şema", "ConnectionDiagram"},
    {"Command75(2)", 165 + 83, MenuTools, 6840, "yardim", "Help"},
};

// Every sub-menu button has the design's one size and left edge, whatever its caption,
// so the main picture beside the column stands in one place whichever menu shows.
constexpr int TwipsPerPixel = 15;
constexpr int ButtonWidth = 5055 / TwipsPerPixel, ButtonHeight = 735 / TwipsPerPixel;
constexpr int ColumnLeft = 120 / TwipsPerPixel;

}  // namespace

MainMenu::MainMenu(const Row &row, QWidget *column) : row_(row), column_(column) {
    // The column keeps its width while the menu screen shows, with or without buttons;
    // it hides with the main row when a page opens.
    auto *layout = new QVBoxLayout(column_);
    layout->setContentsMargins(ColumnLeft, 0, ColumnLeft, 0);
    layout->setSpacing(0);
    column_->setFixedWidth(ColumnLeft + ButtonWidth + ColumnLeft);
    static const QRegularExpression element(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
    std::vector<std::pair<int, QPushButton *>> placed;
    for (const MenuEntry &entry : MenuTable) {
        const QString name = QString::fromLatin1(entry.button);
        if (buttons_.count(name))
            platform::programmingError(QStringLiteral("%1 is twice in the menu table").arg(name));
        auto *button = new QPushButton(QString::fromUtf8(entry.designCaption));
        const auto match = element.match(name);
        if (match.hasMatch() && match.captured(1) == Command75.name())
            Command75.add(match.captured(2).toInt(), button);
        else
            button->setObjectName(name);
        setButtonColour(button, colours::SubMenu);
        button->setFixedSize(ButtonWidth, ButtonHeight);
        button->hide();
        button->setEnabled(false);  // until its opener is connected
        buttons_[name] = button;
        placed.emplace_back(entry.top, button);
        addCaption(entry.captionField, name);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    layout->addStretch(1);
    for (const auto &[top, button] : placed)
        layout->addWidget(button);
}

QPushButton *MainMenu::button(const QString &name) const {
    const auto it = buttons_.find(name);
    if (it == buttons_.end())
        platform::programmingError(QStringLiteral("%1 is not in the menu table").arg(name));
    return it->second;
}

std::vector<QPushButton *> MainMenu::columnOf(int menu) const {
    std::vector<QPushButton *> column;
    for (const MenuEntry &entry : MenuTable)
        if (entry.menu == menu)
            column.push_back(button(QString::fromLatin1(entry.button)));
    return column;
}

void MainMenu::showSubMenu(int menu) {
    for (QPushButton *b : columnOf(menu))
        b->show();
}

void MainMenu::hideSubMenu(int menu) {
    for (QPushButton *b : columnOf(menu))
        b->hide();
}

void MainMenu::altkapat() {
    for (const auto &[name, b] : buttons_)
        b->hide();
}

void MainMenu::showRow(bool shown) {
    for (QWidget *control : {static_cast<QWidget *>(row_.Command1), static_cast<QWidget *>(row_.Command12),
                             static_cast<QWidget *>(row_.Command2), static_cast<QWidget *>(row_.Command3),
                             static_cast<QWidget *>(row_.Command4), static_cast<QWidget *>(row_.Command5),
                             row_.Picture6, column_})
        control->setVisible(shown);
}

void MainMenu::showFaultButton(bool lit) {
    FaultButtonLit = lit;
    setButtonColour(button(QStringLiteral("Command71")), lit ? colours::LightRed : colours::SubMenu);
}

std::vector<QPushButton *> MainMenu::menuButtons() const {
    return {row_.Command1, row_.Command12, row_.Command2, row_.Command3, row_.Command4};
}

void MainMenu::colourRow(int pressed) {
    const std::vector<QPushButton *> buttons = menuButtons();
    for (int k = MenuProgramming; k <= MenuTools; ++k)
        setButtonColour(buttons[k - 1], k == pressed ? colours::MainRowPressed : colours::MainRow);
}

void MainMenu::toolsOnly() {
    // Only the tools menu works without a program in the ECU: it stands as the one
    // pressed, and the other menus are disabled.
    const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
    setButtonColour(row_.Command1, buttonFace);
    setButtonColour(row_.Command2, buttonFace);
    setButtonColour(row_.Command3, buttonFace);
    setButtonColour(row_.Command12, colours::PageBlue);
    setButtonColour(row_.Command4, colours::MainRowPressed);
    CurrentMenu = MenuTools;
    altkapat();
    for (QPushButton *b : {row_.Command1, row_.Command2, row_.Command3, row_.Command12})
        b->setEnabled(false);
    showSubMenu(MenuTools);
    platform::doEvents();
}

void MainMenu::ecuMenuClicked(Context &ctx, int menu) {
    colourRow(menu);
    for (QPushButton *b : menuButtons())
        b->setEnabled(false);
    // The column of the menu before stays in view while the search runs, and nothing in
    // it may open on an ECU that is not there.
    column_->setEnabled(false);

    const int bootloaderBefore = ctx.link.BootloaderSeen;
    // A search already running (ECU RESET starts one without locking the row) may be
    // waiting on a probe beneath this click, and can end only after the click has
    // returned: the click is acted on once the search has found the port.
    if (!awaitPortSearch(ctx)) {
        afterPortSearch(ctx, [this, &ctx, menu, bootloaderBefore] { openAfterSearch(ctx, menu, bootloaderBefore); });
        return;
    }
    openAfterSearch(ctx, menu, bootloaderBefore);
}

void MainMenu::openAfterSearch(Context &ctx, int menu, int bootloaderBefore) {
    // The ECU answered with its boot loader meanwhile: the tools-only state it chose
    // stays, with the tools button usable.
    column_->setEnabled(true);
    if (ctx.link.BootloaderSeen == 1 && bootloaderBefore == 0) {
        row_.Command4->setEnabled(true);
        return;
    }

    CurrentMenu = menu;
    altkapat();
    showSubMenu(menu);
    for (QPushButton *b : menuButtons())
        b->setEnabled(true);
    if (menu == MenuCalibration)
        platform::doEvents();
}

void MainMenu::toolsClicked() {
    colourRow(MenuTools);
    CurrentMenu = MenuTools;
    altkapat();
    showSubMenu(MenuTools);
}

void MainMenu::install(Context &ctx, std::function<bool(const QString &opener)> mayOpen) {
    const std::vector<QPushButton *> row = menuButtons();
    for (int k = MenuProgramming; k <= MenuDiagnostics; ++k)
        QObject::connect(row[k - 1], &QPushButton::clicked, row[k - 1],
                         [this, &ctx, k] { ecuMenuClicked(ctx, k); });
    QObject::connect(row_.Command4, &QPushButton::clicked, row_.Command4, [this] { toolsClicked(); });
    for (QPushButton *b : row)
        setButtonColour(b, colours::MainRow);
    setButtonColour(row_.Command5, colours::MainRow);  // the design colour of all six

    for (const MenuEntry &entry : MenuTable) {
        const QString opener = QString::fromLatin1(entry.opener);
        if (opener.isEmpty())
            continue;
        if (!ctx.pages.hasOpener(opener))
            platform::programmingError(
                QStringLiteral("%1 opens %2, which no page offers").arg(QLatin1String(entry.button), opener));
        QPushButton *b = button(QString::fromLatin1(entry.button));
        QObject::connect(b, &QPushButton::clicked, b, [&ctx, opener, mayOpen] {
            if (mayOpen(opener))
                ctx.pages.open(opener);
        });
        b->setEnabled(true);
    }
}
