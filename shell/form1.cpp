#include "shell/form1.h"
#include "calibration/form2.h"
#include "link/linktimers.h"
#include "link/sending.h"
#include "link/watchdog.h"
#include "shell/boxcolours.h"
#include "shell/form5.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "shell/livepages.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Form1::Form1()
    : form2_(new Form2(this)),
      ctx_{port_, timers_, link_, flags_, jobs_, cal_, blocks_, live_, livePageState_, lang_,
           *this, *form2_} {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
    platform::setDialogParent(this);
    platform::atProgramEnd([this] { port_.flushOutput(); });

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    Command1 = named<QPushButton>("Command1", QStringLiteral("PROGRAMLAMA"));
    Command12 = named<QPushButton>("Command12", QStringLiteral("YAPILANDIRMA"));
    Command2 = named<QPushButton>("Command2", QStringLiteral("AYARLAR"));
    Command3 = named<QPushButton>("Command3", QStringLiteral("TESHIS"));
    Command4 = named<QPushButton>("Command4", QStringLiteral("YARDIMCI ARAÇLAR"));
    Command5 = named<QPushButton>("Command5", QStringLiteral("ÇIKIŞ"));
    for (auto *button : {Command1, Command12, Command2, Command3, Command4, Command5}) {
        button->setMinimumHeight(48);
        row->addWidget(button);
    }
    layout->addLayout(row);

    pageArea_ = new QGridLayout;
    layout->addLayout(pageArea_, 1);

    // The fault codes window is not built yet: its button only shows the fault colour.
    Command71 = named<QPushButton>("Command71", QStringLiteral("ARIZA "));
    setBackColour(Command71, colours::ButtonGrey);
    Command71->setEnabled(false);
    Command71->hide();
    pageArea_->addWidget(Command71, 0, 0, Qt::AlignLeft | Qt::AlignBottom);

    livePage = new Frame12;
    timesPage = new Frame4;
    for (QWidget *page : {static_cast<QWidget *>(livePage), static_cast<QWidget *>(timesPage)}) {
        page->hide();
        pageArea_->addWidget(page, 0, 0);
    }
    form5_ = std::make_unique<Form5>(live_, jobs_);
    connect(livePage, &Frame12::statusWindowWanted, this, [this] { form5_->showAndRefresh(); });

    auto *versions = new QGridLayout;
    const char *versionCaptions[] = {"Software version:", "ECU version:", "", ""};
    for (int i = 0; i < 4; ++i) {
        auto *label = Label33.add(i, new QLabel(QString::fromLatin1(versionCaptions[i])));
        versions->addWidget(label, i % 2, i / 2);
    }
    layout->addLayout(versions);

    auto *status = Text1.add(0, new QLineEdit);
    status->setReadOnly(true);
    status->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(status);

    installLinkTimerTicks(ctx_);
    installLivePages(ctx_);
    installReceptionWatchdog(ctx_);
    connect(Command5, &QPushButton::clicked, this, &Form1::exitProgram);
    resize(1024, 700);
}

Form1::~Form1() = default;

void Form1::showFaultButton(bool lit) {
    FaultButtonLit = lit;
    setBackColour(Command71, lit ? colours::LightRed : colours::ButtonGrey);
}

void Form1::exitProgram() {
    if (port_.isOpen()) {
        writeCommand(ctx_, cmd::LiveStreamStop);
        timers_[21].setEnabled(false);
    }
    platform::endProgram(0);
}

void Form1::closeEvent(QCloseEvent *event) {
    // The title bar's close takes the same road as ÇIKIŞ.
    event->ignore();
    exitProgram();
}
