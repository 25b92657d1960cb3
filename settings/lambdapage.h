#pragma once
#include "settings/configpanel.h"
#include "settings/lambdasignal.h"
#include "ui/controls.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The lambda and RPM signal page: Frame3 (the lambda sensor, with the MAP sensor group
// and its calibration) and Frame14 (the RPM signal and its scaling, the live speed).
// Opened by Command15 and the setup wizard (opener "Lambda"); it keeps the long live
// stream running while it shows.
class LambdaPage : public ConfigPage {
    Q_OBJECT
public:
    explicit LambdaPage(Context &ctx);
    void install() override;
    bool streamsLiveFrames() const override { return true; }
    void panelLeft() override;
    void addDecodeInputs(LiveDecodeInputs &inputs) const override;
    void settingsRead() override;
    void settingsReplaced() override;

    // lamba; false when the page could not open (the petrol switch's or the read's
    // notice is up).
    bool lamba();
    // The page shown again as it was left, without the petrol switch or a read: its
    // stream is asked for until the ECU answers (the setup wizard's way back to it).
    void showAgain();
    const LambdaPageState &state() const { return state_; }

    QGroupBox *Frame3, *Frame14;
    ControlArray<QRadioButton> Option8{QStringLiteral("Option8")};
    ControlArray<QRadioButton> Option12{QStringLiteral("Option12")};
    ControlArray<QPushButton> Command53{QStringLiteral("Command53")};
    ControlArray<QLabel> Label15{QStringLiteral("Label15")};
    ControlArray<QLineEdit> Text12{QStringLiteral("Text12")};
    QPushButton *Command37;
    QLineEdit *Text5;
    QLabel *Label10;

private:
    void showLiveTexts();
    void showOptions();
    void chooseLambda(int index);
    void setMapGroupEnabled(bool enabled);
    // The MAP sensor calibration's three presses (Command37).
    void calibrateClicked();
    bool entriesAccepted();
    void firstPress();
    void secondPress();
    void thirdPress();
    void restartStream();
    void askForStreamUntilAnswered();
    void prompt(const QColor &colour, const QString &text);

    LambdaPageState state_;
    float r1_ = 0;  // the idle reading of the second press
    float v1_ = 0, v2_ = 0;  // the reference pressures the boxes held when last checked
};
