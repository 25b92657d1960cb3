#include "shell/form6.h"
#include "link/context.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/requestmodes.h"
#include "link/sending.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "shell/faultcodes.h"
#include "shell/form1.h"
#include "shell/texts.h"
#include "ui/controls.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>


Form6::Form6(Context &ctx, QWidget *parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName(QStringLiteral("Form6"));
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

    connect(Command1, &QPushButton::clicked, this, [this] { ctx_.jobs.JobCode = JobClearFaults; });

    // 115, on the next long frame: the list emptied and the ECU's faults cleared.
    ctx.engine.addJob(Branch::Long, JobClearFaults, [this](const LiveFrame &) {
        List1->clear();
        ctx_.jobs.JobCode = JobNone;
        sendJobCommand(ctx_, cmd::ClearFaultsCommand);
        return FrameFlow::End;
    });
    connect(Command2, &QPushButton::clicked, this, &QWidget::hide);
}

void showFaultCodes(Context &ctx) {
    ctx.jobs.KeepAliveCount = 0;
    benzkontrol(ctx);
    // Read on every press: the fault words are what the ECU holds now.
    ecuoku(ctx);
    if (ctx.flags.TransferFailed == 1)
        return;
    ctx.blocks.EcuSettingsRead = 1;
    ctx.jobs.KeepAliveCount = 0;
    tkonvert(ctx.blocks);

    // The long stream runs on behind the window: SİL's job goes out on its frames.
    ctx.jobs.JobCode = JobNone;
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    ctx.jobs.KeepAliveCount = 0;
    platform::doEvents();

    Form6 &window = *ctx.form1.form6();
    window.show();
    window.List1->clear();
    window.List1->addItems(listedFaults(ctx.blocks, ctx.texts.FaultTexts));
    platform::doEvents();
}
