#include "shell/form6.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "shell/faultcodes.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include "ui/texts.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Form6::Form6(Context &ctx) : Page(ctx, QStringLiteral("Form6"), Kind::Window) {
    setWindowTitle(QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
    List1 = named<QListWidget>("List1");
    Command1 = named<QPushButton>("Command1", QStringLiteral("SİL"));
    Command2 = named<QPushButton>("Command2", QStringLiteral("KAPAT"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    resize(480, 320);
}

void Form6::install() {
    ctx.pages.addOpener(QStringLiteral("FaultCodes"), [this] { open(); });
    connect(Command1, &QPushButton::clicked, this, [this] { clearFaults(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::hide);

    // The clearing job, on the next long frame: the list emptied and the ECU's faults
    // cleared; the job it was posted over runs again from the next frame.
    ctx.engine.addJob(Branch::Long, JobClearFaults, [this](const LiveFrame &) {
        List1->clear();
        ctx.jobs.JobCode = ctx.jobs.JobAfterClear;
        ctx.jobs.JobAfterClear = JobNone;
        sendJobCommand(ctx, cmd::ClearFaultsCommand);
        return FrameFlow::End;
    });
}

void Form6::clearFaults() {
    awaitSequenceEnd(ctx);
    if (ctx.jobs.JobCode != JobClearFaults)
        ctx.jobs.JobAfterClear = ctx.jobs.JobCode;
    ctx.jobs.JobCode = JobClearFaults;
}

void Form6::open() {
    // Read on every press: the fault words are what the ECU holds now.
    ctx.jobs.KeepAliveCount = 0;
    if (readSettings(ctx) == SettingsRead::Failed)
        return;
    ctx.jobs.KeepAliveCount = 0;
    tkonvert(ctx.blocks);

    // The long stream runs on behind the window: SİL's job goes out on its frames.
    postJob(ctx, JobNone);
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    ctx.jobs.KeepAliveCount = 0;
    platform::doEvents();

    show();
    List1->clear();
    List1->addItems(listedFaults(ctx.blocks, ctx.texts.FaultTexts));
    platform::doEvents();
}
