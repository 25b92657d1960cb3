#pragma once
#include "calibration/calibrationstate.h"
#include "link/frameengine.h"
#include "link/linkstate.h"
#include "link/livevalues.h"
#include "link/readback.h"
#include "link/screen.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/timer.h"
#include "settings/ecublocks.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QWidget>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class Form2;
class MainMenu;
class MainPicture;
class Page;

// The main window: the main row, the sub-menu columns, the pages (panels of this
// window, and the windows it owns) and the status box along the bottom. It creates the
// owners of the tool's state once, adds every page and implements what the pages and
// the link reach of the screen.
class Form1 : public QWidget, public Screen, public StatusBox, public MenuRow {
    Q_OBJECT
public:
    Form1();
    ~Form1() override;

    Context &context() { return ctx_; }

    // The load step, run once before the window is first shown; false when a support
    // file let it down (the user has been told which), and the tool cannot run.
    bool load();

    // The main row.
    QPushButton *Command1;   // PROGRAMLAMA
    QPushButton *Command12;  // YAPILANDIRMA
    QPushButton *Command2;   // AYARLAR
    QPushButton *Command3;   // TESHIS
    QPushButton *Command4;   // YARDIMCI ARAÇLAR
    QPushButton *Command5;   // ÇIKIŞ
    MainPicture *Picture6;   // the main menu screen's picture: opens the About window
    ControlArray<QLineEdit> Text1{QStringLiteral("Text1")};   // item 0: the status box
    ControlArray<QLabel> Label33{QStringLiteral("Label33")};  // version lines

    MainMenu &menu() { return *menu_; }
    Form2 &form2() { return *form2_; }
    // A page or window of the main window by its type.
    template <class T>
    T &page() { return pages_.get<T>(); }

    // ÇIKIŞ: stop the live stream when a port is open, then end the program. A
    // calibration page or the enrichment editor that is open has the ECU in channel
    // mode: its own exit runs first, and when that exit refuses (a speed limit of the
    // editor) or offers to save changed settings, the tool goes on. A live page open
    // leaves as its ÇIKIŞ does. The program has ended ProgramEndMs after the call, or
    // after the window's close that a click's wait kept, whichever came first; only a
    // program load, which is never cut, may take longer: the bound then counts from the
    // end that follows it.
    void exitProgram();
    static constexpr int ProgramEndMs = 15000;
    // A notice or question up holds the program's bound, which counts afresh from the
    // fitter's answer: how often the bound looks whether he has answered.
    static constexpr int ProgramEndAnswerPollMs = 100;

    // Screen
    void menuac() override;
    void menukapat() override;
    void altkapat() override;
    void showSubMenu(int menu) override;
    void hideSubMenu(int menu) override;
    int currentMenu() const override;
    void showEcuVersion(const QString &text) override;
    void showFaultButton(bool lit) override;
    QWidget &mainWindow() override { return *this; }

    // StatusBox
    void showStatus(StatusTone tone, const QString &text) override;
    void showSearchFailed(const QString &text, const QStringList &deniedDevices) override;
    void showLinkLost() override;
    // The lost link's text, naming the main buttons that search as they read.
    QString linkLostText() const;
    StatusTone statusTone() const override { return statusTone_; }

    // MenuRow
    void toolsOnly() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Builds a page, puts it in its place (the page area, or a window of its own) and
    // lists it.
    template <class T>
    T &addPage();
    void place(Page *page);
    // The open calibration page's own exit; false when the tool is to go on.
    bool leaveCalibration();
    // The enrichment editor, when open, closed as its own close does: false when it
    // stays open (a refused speed limit, and it comes to the front) or offers to save
    // its edits on the user files page, where the fitter then is.
    bool closeEditor();
    // A page opened from the menus while the editor is open would take the ECU and its
    // stream from under it: the editor closes first, and the page opens only when the
    // close left the fitter where he was. A window that needs no ECU opens beside it.
    bool editorClosedFor(const QString &opener);

    // The program's bound, from the fitter's close or ÇIKIŞ on.
    void startProgramEndLimit();
    platform::Timer programEndLimit_{QStringLiteral("ProgramEndLimit"), ProgramEndMs};
    bool ending_ = false;  // the program's end runs: a second close waits for it

    platform::SerialPort port_;
    TimerBank timers_;
    FrameEngine engine_;
    LinkState link_;
    WaitFlags flags_;
    JobState jobs_;
    CalibrationState cal_;
    EcuBlocks blocks_;
    LiveValues live_;
    LanguageTexts texts_;
    ReadbackState readback_;
    Pages pages_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<MainMenu> menu_;
    Context ctx_;
    QGridLayout *pageArea_;
    StatusTone statusTone_ = StatusTone::Searching;
    bool linkLostShown_ = false;  // the status box holds the lost link's text
    void refreshLinkLost();
    std::vector<std::unique_ptr<QWidget>> windows_;  // the pages that are windows
};
