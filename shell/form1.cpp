#include "shell/form1.h"
#include "calibration/form2.h"
#include "link/linktimers.h"
#include "link/livejobs.h"
#include "link/petrolswitch.h"
#include "link/portsearch.h"
#include "link/receive.h"
#include "link/sending.h"
#include "link/watchdog.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "settings/typeimageload.h"
#include "settings/userfilesactions.h"
#include "settings/userfilespage.h"
#include "shell/form3.h"
#include "shell/form5.h"
#include "shell/form6.h"
#include "shell/form9.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "shell/languagepage.h"
#include "shell/languages.h"
#include "shell/livepages.h"
#include "shell/mainpicture.h"
#include "shell/startup.h"
#include "shell/testpanel.h"
#include "shell/toolslauncher.h"
#include "ui/controls.h"
#include <QComboBox>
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
      form3_(new Form3(this)),
      form9_(new Form9(this)),
      menu_(std::make_unique<MainMenu>(new QVBoxLayout)),
      ctx_{port_, timers_, engine_, link_, flags_, jobs_, cal_, blocks_, live_, dataLog_, texts_, readback_, *menu_,
           livePageState_,
           *this, *form2_} {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
    platform::setDialogParent(this);
    // The last bytes reach the ECU before the process goes; a window already gone (a
    // test builds many) has nothing left to send.
    platform::atProgramEnd([window = QPointer<Form1>(this)] {
        if (window)
            window->port_.flushOutput();
    });

    auto *layout = new QVBoxLayout(this);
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

    // The screen below the row: the sub-menu column at the left, and the menu screen or
    // one page filling the rest.
    auto *middle = new QHBoxLayout;
    middle->addLayout(menu_->column(), 0);
    auto *pages = new QWidget;
    pageArea_ = new QGridLayout(pages);
    pageArea_->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(pages, 1);
    layout->addLayout(middle, 1);
    Picture6 = new MainPicture;
    pageArea_->addWidget(Picture6, 0, 0);
    connect(Picture6, &MainPicture::clicked, this, [this] { form3_->show(); });
    languagePage_ = new LanguagePage;
    pageArea_->addWidget(languagePage_, 0, 0);
    testPanel_ = new TestPanel(ctx_);
    pageArea_->addWidget(testPanel_, 0, 0);
    userFilesPage_ = new UserFilesPage(blocks_);
    pageArea_->addWidget(userFilesPage_, 0, 0);
    connect(languagePage_->Combo5, &QComboBox::activated, this,
            [this](int position) { languageClicked(ctx_, position); });

    livePage = new Frame12;
    timesPage = new Frame4;
    for (QWidget *page : {static_cast<QWidget *>(livePage), static_cast<QWidget *>(timesPage)}) {
        page->hide();
        pageArea_->addWidget(page, 0, 0);
    }
    form5_ = std::make_unique<Form5>(live_, jobs_);
    setOwnerWindow(form5_.get(), this);
    connect(livePage, &Frame12::statusWindowWanted, this, [this] { form5_->showAndRefresh(); });

    auto *versions = new QGridLayout;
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

    form6_ = new Form6(ctx_, this);
    connect(menu_->Command71, &QPushButton::clicked, this, [this] { showFaultCodes(ctx_); });
    menu_->Command71->setEnabled(true);
    installLinkTimerTicks(ctx_);
    installLinkJobs(ctx_);
    installReceiveEvent(ctx_);
    installReadbackWatch(ctx_);
    installPortSearch(ctx_);
    installPetrolSwitch(ctx_);
    installForm2Buttons(ctx_);
    installMainMenu(ctx_);
    installLivePages(ctx_);
    installReceptionWatchdog(ctx_);
    installToolsLauncher(ctx_);
    installUserFiles(ctx_);
    installTypeImageLoad(ctx_);
    connect(Command5, &QPushButton::clicked, this, &Form1::exitProgram);
    resize(1024, 700);
}

Form1::~Form1() = default;

bool Form1::load() { return loadStep(ctx_); }

void Form1::showStatus(const QColor &colour, const QString &text) {
    QLineEdit *status = Text1[0];
    setTextColour(status, colour);
    status->setText(text);
}

void Form1::exitProgram() {
    if (port_.isOpen()) {
        writeCommand(ctx_, cmd::LiveStreamStop);
        timers_[Timer21Watchdog].setEnabled(false);
    }
    platform::endProgram(0);
}

void Form1::closeEvent(QCloseEvent *event) {
    // The title bar's close takes the same road as ÇIKIŞ.
    event->ignore();
    exitProgram();
}
