#include "shell/form1.h"
#include "calibration/autocalibrationpage.h"
#include "calibration/calibrationstream.h"
#include "calibration/frame11.h"
#include "calibration/form2.h"
#include "calibration/form4.h"
#include "calibration/form7.h"
#include "calibration/frame13.h"
#include "calibration/frame30.h"
#include "link/linktimers.h"
#include "link/livejobs.h"
#include "link/petrolswitch.h"
#include "link/portsearch.h"
#include "link/receive.h"
#include "link/restwithoutframes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "link/watchdog.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/timer.h"
#include "platform/wait.h"
#include "platform/waitgate.h"
#include "settings/comfortpage.h"
#include "settings/configpanel.h"
#include "settings/form8.h"
#include "settings/frame32.h"
#include "settings/frame6.h"
#include "settings/frame9.h"
#include "settings/lambdapage.h"
#include "settings/setupwizard.h"
#include "settings/switchoverpage.h"
#include "settings/typeimageload.h"
#include "settings/userfilespage.h"
#include "shell/form3.h"
#include "shell/form5.h"
#include "shell/form6.h"
#include "shell/form9.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "shell/languagepage.h"
#include "shell/mainmenu.h"
#include "shell/mainpicture.h"
#include "shell/startup.h"
#include "shell/testpanel.h"
#include "shell/toolslauncher.h"
#include "ui/messages.h"
#include "ui/petrolnottold.h"
#include "ui/page.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Form1::Form1()
    : form2_(std::make_unique<Form2>(this)),
      ctx_{{port_, timers_, engine_, link_, flags_, jobs_, live_, readback_, cal_, texts_.LangText,
            *form2_, *this, *this},
           blocks_, cal_, texts_, *this, pages_} {
    setObjectName(QStringLiteral("Form1"));
    useReadableGreyedText();
    setWindowTitle(QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
    platform::setDialogParent(this);
    // The last bytes reach the ECU before the process goes; a window already gone (a
    // test builds many) has nothing left to send.
    platform::atProgramEnd([window = QPointer<Form1>(this)] {
        if (window)
            window->port_.flushOutput();
    });
    ctx_.decodeInputs = [this] {
        LiveDecodeInputs inputs = decodeInputsFrom(blocks_);
        pages_.addDecodeInputs(inputs);
        return inputs;
    };

    // The main row from the window's top left corner, and every page across the whole
    // window, as the design places them.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The main row across the top: six equal buttons side by side, as tall as a finger.
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    Command1 = named<QPushButton>("Command1", QStringLiteral("PROGRAMLAMA"));
    Command12 = named<QPushButton>("Command12", QStringLiteral("YAPILANDIRMA"));
    Command2 = named<QPushButton>("Command2", QStringLiteral("AYARLAR"));
    Command3 = named<QPushButton>("Command3", QStringLiteral("TESHIS"));
    Command4 = named<QPushButton>("Command4", QStringLiteral("YARDIMCI ARAÇLAR"));
    Command5 = named<QPushButton>("Command5", QStringLiteral("ÇIKIŞ"));
    for (auto *button : {Command1, Command12, Command2, Command3, Command4, Command5}) {
        button->setMinimumHeight(64);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        row->addWidget(button);
    }
    layout->addLayout(row);

    // The screen below the row: the menu screen (the sub-menu column at the left, the
    // main picture beside it), or in its place one page across the whole width.
    Picture6 = new MainPicture;
    auto *menuScreen = new QWidget;
    auto *menuLayout = new QHBoxLayout(menuScreen);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menu_ = std::make_unique<MainMenu>(
        MainMenu::Row{Command1, Command12, Command2, Command3, Command4, Command5, Picture6},
        new QWidget);
    menuLayout->addWidget(menu_->column(), 0);
    menuLayout->addWidget(Picture6, 1);
    auto *pageArea = new QWidget;
    pageArea_ = new QGridLayout(pageArea);
    pageArea_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageArea, 1);
    pageArea_->addWidget(menuScreen, 0, 0);

    auto *versions = new QGridLayout;
    versions->setContentsMargins(8, 0, 8, 0);  // in line with the sub-menu column
    const char *versionCaptions[] = {"Software version:", "ECU version:", "", ""};
    for (int i = 0; i < 4; ++i) {
        auto *label = Label33.add(i, new QLabel(QString::fromLatin1(versionCaptions[i])));
        versions->addWidget(label, i % 2, i / 2);
    }
    versions->setColumnStretch(2, 1);
    layout->addLayout(versions);

    auto *status = Text1.add(0, new QLineEdit);
    status->setReadOnly(true);
    status->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(status);

    // The pages and the windows of the main window.
    pages_.add(form2_.get());
    addPage<LanguagePage>();
    addPage<Frame12>();
    addPage<Frame4>();
    addPage<TestPanel>();
    addPage<UserFilesPage>();
    addPage<Form6>();
    addPage<Form5>();
    addPage<Form3>();
    addPage<Form9>();
    addPage<Form8>();
    // The configuration panel, then its pages in the order they sit side by side.
    addPage<Frame1>();
    addPage<Frame9>();
    addPage<Frame32>();
    addPage<Frame6>();
    addPage<SwitchoverPage>();
    addPage<LambdaPage>();
    addPage<ComfortPage>();
    addPage<SetupWizard>();
    addPage<Frame11>();
    addPage<AutoCalibrationPage>();
    addPage<Frame13>();
    addPage<Form7>();
    addPage<Form4>();
    addPage<Frame30>();

    installLinkTimerTicks(ctx_);
    installLinkJobs(ctx_);
    installReceiveEvent(ctx_);
    installReadbackWatch(ctx_);
    installPortSearch(ctx_);
    installPetrolSwitch(ctx_);
    installReceptionWatchdog(ctx_);
    installForm2Buttons(ctx_);
    installToolsLauncher(ctx_);
    installTypeImageLoad(ctx_);
    for (QWidget *widget : pages_.all())
        if (auto *page = dynamic_cast<Page *>(widget))
            page->install();
    menu_->install(ctx_, [this](const QString &opener) { return editorClosedFor(opener); });
    connect(Picture6, &MainPicture::clicked, this, [this] { pages_.open(QStringLiteral("About")); });
    connect(Command5, &QPushButton::clicked, this, &Form1::exitProgram);
    // One click at a time: while a click waits for the line only the progress and
    // prompt window (and a dialog) takes input; the window's close waits for the click's
    // end, and ÇIKIŞ is refused unless the wait offers the program's end.
    platform::offerDuringWaits(form2_.get());
    platform::keepCloseDuringWaits(this, [this] { startProgramEndLimit(); });
    platform::markProgramEnd(Command5);
    // Whatever the ECU answers or fails to, the program ends this long after the fitter
    // asked; each exit bounds its own waits, this bounds them all. A program load holds
    // it: it is never cut, and the end that follows it runs with a bound of its own. A
    // notice or question up is the fitter's: the bound counts afresh from his answer
    // (the answer itself may stand, as a refused close does, and end nothing). When it
    // does end the program, the car is brought to rest first, without frames.
    programEndLimit_.setTick([this] {
        if (platform::dialogShown()) {
            programEndLimit_.setInterval(ProgramEndAnswerPollMs);
            return;
        }
        if (programEndLimit_.interval() != ProgramEndMs) {
            programEndLimit_.setInterval(ProgramEndMs);  // from the answer on
            return;
        }
        programEndLimit_.setEnabled(false);
        if (platform::programLoadRuns())
            return;
        bringToRestWithoutFrames(ctx_);
        platform::endProgram(0);
    });
    resize(1024, 700);
}

Form1::~Form1() = default;

template <class T>
T &Form1::addPage() {
    auto *page = new T(ctx_);
    place(page);
    return *page;
}

void Form1::place(Page *page) {
    if (auto *inPanel = dynamic_cast<ConfigPage *>(page)) {
        pages_.get<Frame1>().hold(inPanel);
    } else if (page->kind() == Page::Kind::Panel) {
        pageArea_->addWidget(page, 0, 0);
    } else {
        // A window of its own that the main window owns without being its parent, so
        // that it stays usable while the main window is disabled.
        setOwnerWindow(page, this);
        windows_.emplace_back(page);
    }
    pages_.add(page);
}

bool Form1::load() { return loadStep(*this); }

void Form1::menuac() {
    menu_->showRow(true);
    refreshLinkLost();
    platform::doEvents();
}

void Form1::menukapat() {
    // A page is about to take the window: none does once the window's close is kept.
    platform::closeIfKept();
    menu_->showRow(false);
    refreshLinkLost();
    platform::doEvents();
}

void Form1::altkapat() { menu_->altkapat(); }
void Form1::showSubMenu(int menu) { menu_->showSubMenu(menu); }
void Form1::hideSubMenu(int menu) { menu_->hideSubMenu(menu); }
int Form1::currentMenu() const { return menu_->CurrentMenu; }
void Form1::showEcuVersion(const QString &text) { Label33[3]->setText(text); }
void Form1::showFaultButton(bool lit) { menu_->showFaultButton(lit); }
void Form1::toolsOnly() { menu_->toolsOnly(); }

void Form1::showStatus(StatusTone tone, const QString &text) {
    statusTone_ = tone;
    linkLostShown_ = false;
    QLineEdit *status = Text1[0];
    QColor colour;
    switch (tone) {
    case StatusTone::Searching: colour = colours::LightBlue; break;
    case StatusTone::Connected: colour = colours::Green; break;
    case StatusTone::Failed: colour = colours::LightRed; break;
    }
    // Each state's hue, in the nearest shade that reads on the box, also greyed behind
    // the progress window.
    setReadableTextColour(status, colour, QPalette::Base);
    setBoxText(status, text);
    // A text wider than the box reads from its first word, not from where it is cut.
    status->setCursorPosition(0);
}

void Form1::showSearchFailed(const QString &text, const QStringList &deniedDevices) {
    if (deniedDevices.isEmpty()) {
        showStatus(StatusTone::Failed, text);
        return;
    }
    // A port that is there but may not be opened: that, with its fix, is what the fitter
    // needs to read, not that no port is there.
    showStatus(StatusTone::Failed, ui::text(ui::Msg::PortDenied, texts_.LangIndex)
                                       .arg(deniedDevices.join(QStringLiteral(", "))));
}

// The tools menu needs no ECU and searches for none: the text names the four that do.
// On a page, which hides them, it says to leave the page first.
QString Form1::linkLostText() const {
    if (Command1->isHidden())
        return ui::text(ui::Msg::LinkLostOnPage, texts_.LangIndex);
    return ui::text(ui::Msg::LinkLost, texts_.LangIndex)
        .arg(Command1->text(), Command12->text(), Command2->text(), Command3->text());
}

void Form1::showLinkLost() {
    showStatus(StatusTone::Failed, linkLostText());
    linkLostShown_ = true;
}

// The lost link's text says what to press where the fitter now stands.
void Form1::refreshLinkLost() {
    if (linkLostShown_)
        showLinkLost();
}

void Form1::startProgramEndLimit() {
    if (programEndLimit_.enabled())
        return;
    programEndLimit_.setInterval(ProgramEndMs);
    programEndLimit_.setEnabled(true);
}

void Form1::exitProgram() {
    if (ending_)
        return;
    ending_ = true;
    startProgramEndLimit();
    // A petrol switch whose prompt waits for the fitter to turn the car's switch has
    // nothing left to wait for: the stream's stop below ends it.
    if (ctx_.jobs.PetrolRequestSent != 0)
        endEverySequence(ctx_);
    if (!leaveCalibration()) {
        programEndLimit_.setEnabled(false);
        ending_ = false;
        return;
    }
    // The live pages leave as their ÇIKIŞ does: the live data page takes the ECU back to
    // petrol with its channels restored, and each stops its stream. The stream a data
    // log's start stopped while its file is chosen carries none of that: it goes out
    // straight away.
    if (Frame12 &live = page<Frame12>(); live.isVisible()) {
        const bool streamStoppedForTheLog = live.dataLog.Starting;
        live.leave(StreamEnd::NotAwaited);
        if (streamStoppedForTheLog && port_.isOpen() && runningSequence(ctx_) == LineSequence::None)
            endSequenceWithoutStream(ctx_);
    }
    if (Frame4 &times = page<Frame4>(); times.isVisible())
        times.leave();
    // A page's exit still going out ends before the tool's own stop. Whatever page was
    // open, or still opening, the car is then brought to rest from what it was asked,
    // and a return owed is paid; with the port gone the fitter is told that it may not be.
    if (linkLost(ctx_) && !restShown(link_.Car))
        tellPetrolNotTold(ctx_);
    if (port_.isOpen()) {
        if (awaitSequenceEnd(ctx_))
            bringToRest(ctx_);
        sendLineCommand(ctx_, cmd::LiveStreamStop);
        timers_[Timer21Watchdog].setEnabled(false);
    }
    platform::endProgram(0);
}

bool Form1::closeEditor() {
    Form7 &editor = page<Form7>();
    if (!editor.isVisible())
        return true;
    const bool savePageBefore = page<UserFilesPage>().isVisible();
    if (!editor.closeClicked()) {
        editor.raise();
        editor.activateWindow();
        return false;
    }
    return savePageBefore || !page<UserFilesPage>().isVisible();
}

bool Form1::editorClosedFor(const QString &opener) {
    // These open the editor itself, or a window of their own that needs no ECU. A page
    // of the main window waits for the editor's close, even one that needs no ECU: the
    // close may offer the user files page, and one page shows at a time.
    static const QStringList besideTheEditor{QStringLiteral("EnrichmentEditor"), QStringLiteral("Advisor"),
                                             QStringLiteral("ConnectionDiagram"), QStringLiteral("Help")};
    return besideTheEditor.contains(opener) || closeEditor();
}

bool Form1::leaveCalibration() {
    Frame13 &road = page<Frame13>();
    Frame11 &panel = page<Frame11>();
    const auto savePageOffered = [this, before = page<UserFilesPage>().isVisible()] {
        return !before && page<UserFilesPage>().isVisible();
    };
    if (!closeEditor())
        return false;
    if (road.isVisible() || panel.isVisible()) {
        leaveCalibrationStream(ctx_, [&] {
            if (road.isVisible())
                road.leaveForProgramEnd();
            else
                panel.leave();
        });
    }
    return !savePageOffered();
}

void Form1::closeEvent(QCloseEvent *event) {
    // The title bar's close takes the same road as ÇIKIŞ.
    event->ignore();
    exitProgram();
}
