#pragma once
#include "calibration/calibrationstate.h"
#include "link/context.h"
#include "link/frameengine.h"
#include "link/linkstate.h"
#include "link/livepagestate.h"
#include "link/livevalues.h"
#include "link/readback.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "settings/ecublocks.h"
#include "shell/datalog.h"
#include "ui/controls.h"
#include "shell/mainmenu.h"
#include "shell/texts.h"
#include <memory>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;
class Form2;
class Form6;
class TestPanel;
class MainPicture;
class Form5;
class Frame12;
class Frame4;
class Form3;
class Form9;
class LanguagePage;
class UserFilesPage;

// The main window: the main menu row, the pages (panels of this window) and the status
// box along the bottom. It creates the owners of the tool's state once.
class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1();
    ~Form1() override;

    Context &context() { return ctx_; }

    // The load step, run once before the window is first shown; false when a support
    // file let it down (the user has been told which), and the tool cannot run.
    bool load();

    // The main menu row.
    QPushButton *Command1;   // PROGRAMLAMA
    QPushButton *Command12;  // YAPILANDIRMA
    QPushButton *Command2;   // AYARLAR
    QPushButton *Command3;   // TESHIS
    QPushButton *Command4;   // YARDIMCI ARAÇLAR
    QPushButton *Command5;   // ÇIKIŞ
    ControlArray<QLineEdit> Text1{QStringLiteral("Text1")};   // item 0: the status box
    ControlArray<QLabel> Label33{QStringLiteral("Label33")};  // version lines

    // Pages and windows.
    Frame12 *livePage;  // live data
    Frame4 *timesPage;  // injection times
    Form5 &form5() { return *form5_; }

    // Where the pages go: every page occupies the same cell and shows when visible.
    QGridLayout *pageArea() const { return pageArea_; }

    Form6 *form6() const { return form6_; }
    TestPanel *testPanel() const { return testPanel_; }
    MainPicture *Picture6;  // the main menu screen's picture: opens the About window
    // The status box along the bottom: its text colour tells the link's state.
    void showStatus(const QColor &textColour, const QString &text);

    LanguagePage *languagePage() const { return languagePage_; }
    UserFilesPage *userFilesPage() const { return userFilesPage_; }
    Form3 *form3() const { return form3_; }
    Form9 *form9() const { return form9_; }

    // ÇIKIŞ: stop the live stream when a port is open, then end the program.
    void exitProgram();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    platform::SerialPort port_;
    TimerBank timers_;
    FrameEngine engine_;
    LinkState link_;
    WaitFlags flags_;
    JobState jobs_;
    CalibrationState cal_;
    EcuBlocks blocks_;
    LiveValues live_;
    DataLog dataLog_;
    LivePageState livePageState_;
    ShellTexts texts_;
    ReadbackState readback_;
    std::unique_ptr<Form2> form2_;
    Form3 *form3_;
    Form9 *form9_;
    std::unique_ptr<Form5> form5_;
    std::unique_ptr<MainMenu> menu_;
    Context ctx_;
    Form6 *form6_;
    TestPanel *testPanel_;
    QGridLayout *pageArea_;
    LanguagePage *languagePage_;
    UserFilesPage *userFilesPage_;
};
