#include "settings/setupwizard.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/wait.h"
#include "platform/waitgate.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "settings/ecuwrite.h"
#include "settings/frame32.h"
#include "settings/frame6.h"
#include "settings/lambdapage.h"
#include "settings/switchoverpage.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QLabel>
#include <QPushButton>

SetupWizard::SetupWizard(Context &ctx) : Page(ctx, QStringLiteral("SetupWizard")) {}

void SetupWizard::install() {
    ctx.pages.addOpener(QStringLiteral("SetupWizard"), [this] { enter(); });
    for (const auto &[i, button] : ctx.pages.get<Frame1>().Command68.items())
        connect(button, &QPushButton::clicked, this, [this, i = i] { navigate(i); });
}

void SetupWizard::enter() {
    // The wizard writes new settings to the ECU: nothing happens without the fitter's OK.
    if (platform::messageBox(ctx.texts.LangText[6], platform::Buttons::OkCancel, QStringLiteral("VELNOR"),
                             platform::Icon::Exclamation) != platform::Answer::Ok)
        return;
    Frame1 &panel = ctx.pages.get<Frame1>();
    Frame6 &detection = ctx.pages.get<Frame6>();
    Frame32 &vehicle = ctx.pages.get<Frame32>();
    // The detection page afresh, without its OK.
    detection.open();
    detection.Command30[1]->hide();
    // Step 1; the vehicle page opened below reads the ECU afresh: the wizard starts from
    // what the ECU holds.
    steps_.enter();
    ctx.link.EcuSettingsRead = 0;
    ctx.blocks.SettingsChanged = 0;
    // The wizard's own buttons take the place of the PROGRAMLAMA column; the first step
    // has no way back.
    ctx.screen.hideSubMenu(MenuProgramming);
    panel.Command68[1]->hide();
    panel.Command23->show();
    panel.Command68[0]->show();
    // A read that failed keeps its notice over the PROGRAMLAMA column, from which the
    // wizard can be started again.
    if (!vehicle.artipi()) {
        ctx.screen.showSubMenu(MenuProgramming);
        return;
    }
    // Semi firmware is not offered the detection.
    const WizardArrival arrival = steps_.entered(isSemiVersion(ctx.blocks.VersionCode));
    if (arrival.page == WizardPage::VehicleInjectors) {
        detection.hide();
        vehicle.show();
    } else {
        vehicle.hide();
    }
}

void SetupWizard::navigate(int index) {
    // Every page of the panel goes; the step arrived at shows its own.
    ctx.pages.get<LambdaPage>().Label15[0]->hide();
    ctx.pages.get<Frame1>().hideAll();
    const WizardArrival arrival =
        steps_.navigate(index, isSemiVersion(ctx.blocks.VersionCode), ctx.blocks.SettingsChanged);
    // A step that cannot open (a silent ECU, a failed read or write) keeps its notice,
    // and the fitter is back on the step he was on, with its buttons, to try again once
    // the ECU answers.
    if (!carryOut(arrival))
        showAgain(steps_.notOpened());
    platform::doEvents();
}

bool SetupWizard::carryOut(WizardArrival arrival) {
    bool opened = true;
    switch (arrival.page) {
    case WizardPage::None:
        break;
    case WizardPage::Detection:
        showDetection();
        break;
    case WizardPage::VehicleInjectors:
        opened = ctx.pages.get<Frame32>().artipi();
        break;
    case WizardPage::WriteThenLambda:
        opened = writeThenLambda();
        break;
    case WizardPage::Switchover:
        opened = ctx.pages.get<SwitchoverPage>().gecoz();
        break;
    case WizardPage::SaveSettings:
        ctx.blocks.SettingsChanged = 0;
        ctx.pages.open(QStringLiteral("UserFilesSave"));
        break;
    case WizardPage::AutoCalibration:
        opened = openAutoCalibration(ctx);
        break;
    }
    // The buttons of a step that did not open stay as the step before left them.
    if (opened && arrival.setsButtons) {
        Frame1 &panel = ctx.pages.get<Frame1>();
        panel.Command68[1]->setVisible(arrival.backShown);
        panel.Command23->show();
        panel.Command68[0]->show();
    }
    return opened;
}

// The page of the step the fitter was on, as he left it: nothing is read or written.
void SetupWizard::showAgain(WizardArrival arrival) {
    Frame1 &panel = ctx.pages.get<Frame1>();
    switch (arrival.page) {
    case WizardPage::Detection:
        showDetection();
        break;
    case WizardPage::VehicleInjectors:
        panel.showPage(ctx.pages.get<Frame32>());
        break;
    case WizardPage::WriteThenLambda:
        ctx.pages.get<LambdaPage>().showAgain();
        break;
    case WizardPage::Switchover:
        panel.showPage(ctx.pages.get<SwitchoverPage>());
        break;
    case WizardPage::None:
    case WizardPage::SaveSettings:
    case WizardPage::AutoCalibration:
        break;  // the step buttons are pressed only at steps 1 to 4
    }
}

// With the result of any earlier query.
void SetupWizard::showDetection() {
    Frame6 &detection = ctx.pages.get<Frame6>();
    detection.Label8[7]->setText(QStringLiteral(" "));
    detection.show();
    detection.Command30[1]->hide();
    ctx.pages.get<Frame1>().show();
}

// Step 3: the petrol switch, both blocks written, then the lambda page. A petrol switch
// that gave up, or a failed write, stops there: nothing goes into a silent line and no
// page opens over it. Nor into another ECU than the one read: the fitter is back on
// the step he was on with his edits, or with this ECU's settings when he dropped them,
// which the page then shows. The look before the write is made here, once: the whole
// read after a silence, else a copy of each block; the write asks nothing again.
bool SetupWizard::writeThenLambda() {
    if (!benzkontrol(ctx))
        return false;
    if (learnWhetherSameEcu(ctx, Look::Quickly) != EcuCheck::Same)
        return false;
    ecuyaz(ctx, EcuIdentity::Learnt);
    if (ctx.flags.TransferFailed != 0)
        return false;
    ctx.blocks.SettingsChanged = 1;
    return ctx.pages.get<LambdaPage>().lamba();
}

bool openAutoCalibration(Context &ctx) {
    // After a close kept during the write, the pause that leads to the calibration is
    // not begun either.
    platform::closeIfKept();
    ctx.flags.ReplyTimedOut = 0;
    platform::Timer &timer = ctx.timers[Timer9ReplyTimeout];
    timer.setInterval(2000);
    timer.setEnabled(true);
    platform::waitUntil("ReplyTimedOut(2000 ms)", [&] { return ctx.flags.ReplyTimedOut != 0; });
    timer.setInterval(1500);
    // The page reads the ECU as it opens; only a read that fails sets the mark.
    ctx.flags.TransferFailed = 0;
    ctx.pages.open(QStringLiteral("AutoCalibration"));
    return ctx.flags.TransferFailed == 0;
}
