#pragma once
#include "settings/configpanel.h"
#include "settings/firingorder.h"
#include "settings/vehiclesettings.h"
#include "ui/controls.h"
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The injection-type detection page: the start button Command30(0) sends the query,
// Timer8 reads the ECU's 7-byte answer itself 1200 ms later and shows the injection
// type, its firing order and the cylinders (Text10), the four injector pictures
// (Image2) and the status (Label8(7)); the row found selects its item of the vehicle
// page's Combo8. OK (Command30(1)) goes back to the vehicle page. The vehicle page's
// Command69 opens it (opener "InjectionTypeDetection").
class Frame6 : public ConfigPage {
    Q_OBJECT
public:
    explicit Frame6(Context &ctx);
    void install() override;

    ControlArray<QLabel> Image2{QStringLiteral("Image2")};       // injectors 1..4
    ControlArray<QLabel> Label8{QStringLiteral("Label8")};       // 0..6 captions, 7 status
    ControlArray<QLineEdit> Text10{QStringLiteral("Text10")};    // type, order, cylinders
    ControlArray<QPushButton> Command30{QStringLiteral("Command30")};  // 0 start, 1 OK

    // The picture file each of Image2(0..3) shows.
    std::array<QString, 4> Pictures;
    // Bytes 0..6 of the last complete answer.
    InjectionAnswer AnswerBuffer{};

    void open();        // Command69
    void query();       // Command30(0)
    void answerTick();  // Timer8
    void ok();          // Command30(1)

private:
    void showPictures(const std::array<const char *, 4> &files);
    void applyAnswer();
    // The injection code as it stood when the page was opened: OK reloads the injector
    // preset only when a detection of this visit changed it.
    InjectionCodeSnapshot codeAtOpening_;
};
