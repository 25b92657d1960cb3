#pragma once
#include "settings/configpanel.h"
#include "ui/controls.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The switchover page: Frame7 (petrol to gas: regulator temperature, RPM threshold,
// overlap, delay, condition, beeper) and Frame8(0) (gas to petrol: minimum rail
// pressure, dead time). GEÇIS and the setup wizard open it (opener "Switchover").
class SwitchoverPage : public ConfigPage {
    Q_OBJECT
public:
    explicit SwitchoverPage(Context &ctx);
    void install() override;
    void showOptionFlags() override;

    // The opener; false when the page could not open (its notice is up).
    bool gecoz();
    // The five displays; the steps and a defaults load run them too.
    void watertemp();
    void gecrpm();
    void overdelay();
    void mingas();
    void sivicik();

    // Frame7's height in twips: folded (its design height) or unfolded.
    static constexpr int FoldedTwips = 2415, UnfoldedTwips = 4695;
    int frame7Twips() const { return frame7Twips_; }

    QGroupBox *Frame7;
    ControlArray<QGroupBox> Frame8{QStringLiteral("Frame8")};
    ControlArray<QLineEdit> Text2{QStringLiteral("Text2")};
    ControlArray<QLineEdit> Text3{QStringLiteral("Text3")};
    ControlArray<QRadioButton> Option1{QStringLiteral("Option1")};
    ControlArray<QRadioButton> Option2{QStringLiteral("Option2")};
    ControlArray<QPushButton> Command36{QStringLiteral("Command36")};
    ControlArray<QPushButton> Command39{QStringLiteral("Command39")};
    QCheckBox *Check4;
    QPushButton *Command74;

private:
    void setFrame7Twips(int twips);
    int frame7Twips_ = FoldedTwips;
};
