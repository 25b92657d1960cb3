#pragma once
#include "settings/configpanel.h"
#include "ui/controls.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The fuel level page: the four lamp thresholds (Text4(1..4), chosen by Option3 and
// stepped by Command42), the level setting Text4(5), and the live sensor voltage
// Text4(0) that the long frames show while the page is open. SEVİYE AYARI opens it
// (opener "FuelLevel"); it streams long frames until the panel's exit.
class Frame9 : public ConfigPage {
    Q_OBJECT
public:
    explicit Frame9(Context &ctx);
    void install() override;
    bool streamsLiveFrames() const override { return true; }
    void addDecodeInputs(LiveDecodeInputs &inputs) const override;

    ControlArray<QLineEdit> Text4{QStringLiteral("Text4")};          // 0 sensor, 1..4 lamps, 5 setting
    ControlArray<QRadioButton> Option3{QStringLiteral("Option3")};   // lamp k + 1
    ControlArray<QPushButton> Command42{QStringLiteral("Command42")};  // 0 "+", 1 "-"
    ControlArray<QLabel> Label12{QStringLiteral("Label12")};         // 0..6, 8

    void samandira();  // the opener
    void sevye();      // the thresholds and the setting into their boxes

private:
    void levelSettingLeft();  // Text4(5) lost the focus
};
