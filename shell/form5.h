#pragma once
#include "ui/controls.h"
#include "ui/page.h"
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
namespace platform { class Timer; }

// The ECU status window: the ECU's state flags and its reset causes from the latest
// long frame, as green and red boxes, repainted every 500 ms while it shows (opener
// "StatusWindow", from the live data page). It talks to nothing itself; ST2 RESET only
// posts the fault-clearing job, as the fault window's SİL does.
class Form5 : public Page {
    Q_OBJECT
public:
    explicit Form5(Context &ctx);
    void install() override;

    ControlArray<QLineEdit> Text1{QStringLiteral("Text1")};  // state boxes 0..13
    ControlArray<QLabel> Label1{QStringLiteral("Label1")};
    ControlArray<QLineEdit> Text2{QStringLiteral("Text2")};  // reset causes 0..7, 14, 15
    ControlArray<QLabel> Label2{QStringLiteral("Label2")};
    QPushButton *Command1;  // KAPAT
    QPushButton *Command2;  // ST2 RESET
    platform::Timer *Timer1;

    // Shows the window without blocking the main window and starts the refresh.
    void showAndRefresh();
    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;
};
