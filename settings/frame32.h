#pragma once
#include "settings/configpanel.h"
#include "ui/controls.h"
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The vehicle and injectors page: the injector type (Combo7), the injection type and
// firing order (Combo8, with the cylinder box Text18 and the detection button Command69),
// the gas-pressure sensor (Combo9), the nozzle (Combo6), the injection delay and the
// double-nozzle time (HScroll4/5 with Text7(0)/(1)), the minimum gas time (Command70,
// Text7(2)), the two "Aktif" boxes Check8 and the fold button Command73. ARAÇ TİPİ &
// ENJEKTÖRLER opens it (opener "VehicleInjectors"). The lists, bars and boxes act on the
// user's own choices only; the formatters fill them with their signals blocked.
class Frame32 : public ConfigPage {
    Q_OBJECT
public:
    explicit Frame32(Context &ctx);
    void install() override;
    void showOptionFlags() override;  // Check8(0) and Check8(1)

    QComboBox *Combo6;  // nozzle diameter, 50 items
    QComboBox *Combo7;  // injector type
    QComboBox *Combo8;  // injection type and firing order
    QComboBox *Combo9;  // gas-pressure sensor
    QScrollBar *HScroll4;  // injection delay
    QScrollBar *HScroll5;  // double-nozzle time
    ControlArray<QLineEdit> Text7{QStringLiteral("Text7")};  // 0 delay, 1 double nozzle, 2 min. gas time
    QLineEdit *Text18;  // cylinders
    ControlArray<QCheckBox> Check8{QStringLiteral("Check8")};  // 0 double nozzle, 1 "DP TonP"
    ControlArray<QPushButton> Command70{QStringLiteral("Command70")};  // 0 "+", 1 "-"
    ControlArray<QLabel> Label17{QStringLiteral("Label17")};
    QPushButton *Command69;  // the injection-type detection
    QPushButton *Command73;  // fold

    // The page's height in the design's twips: folded 5055, unfolded 8655.
    int HeightTwips = 5055;

    bool artipi();     // the opener; false when the page could not open (its notice is up)
    void tipi();       // lists and cylinder box from the blocks
    void injdelay();   // HScroll4, Text7(0)
    void dabilpals();  // HScroll5, Text7(1), Check8(0)
    void gazolu();     // Text7(2)

    // The injection type chosen (by the fitter, or by the detection page for its row).
    void injectionTypeChosen(int item);
    // Combo7's item, none while it shows none.
    std::optional<int> injectorItem() const;

private:
    void setHeightTwips(int twips);
    QList<QWidget *> belowFold_;
};
