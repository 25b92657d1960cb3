#include "settings/setupwizard.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/wait.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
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
    // Step 1; the vehicle page opened below reads the ECU afresh.
    steps_.enter();
    ctx.link.EcuSettingsRead = 0;
    // The wizard's own buttons take the place of the PROGRAMLAMA column; the first step
    // has no way back.
    ctx.screen.hideSubMenu(MenuProgramming);
    panel.Command68[1]->hide();
    panel.Command23->show();
    panel.Command68[0]->show();
    vehicle.artipi();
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
    carryOut(arrival);
    platform::doEvents();
}

void SetupWizard::carryOut(WizardArrival arrival) {
    Frame1 &panel = ctx.pages.get<Frame1>();
    if (arrival.setsButtons) {
        panel.Command68[1]->setVisible(arrival.backShown);
        panel.Command23->show();
        panel.Command68[0]->show();
    }
    switch (arrival.page) {
    case WizardPage::None:
        break;
    case WizardPage::Detection: {
        // With the result of any earlier query.
        Frame6 &detection = ctx.pages.get<Frame6>();
        detection.Label8[7]->setText(QStringLiteral(" "));
        detection.show();
        detection.Command30[1]->hide();
        panel.show();
        break;
    }
    case WizardPage::VehicleInjectors:
        ctx.pages.get<Frame32>().artipi();
        break;
    case WizardPage::WriteThenLambda: {
        // A petrol switch that gave up, or a failed write, keeps its notice, and the
        // wizard goes back to the vehicle page, where its buttons are, instead of
        // writing into a silent line or opening a page over it.
        bool written = benzkontrol(ctx);
        if (written) {
            ecuyaz(ctx);
            written = ctx.flags.TransferFailed == 0;
        }
        if (!written) {
            carryOut(steps_.writeFailed());
            return;
        }
        ctx.blocks.SettingsChanged = 1;
        ctx.pages.get<LambdaPage>().lamba();
        break;
    }
    case WizardPage::Switchover:
        ctx.pages.get<SwitchoverPage>().gecoz();
        break;
    case WizardPage::SaveSettings:
        ctx.blocks.SettingsChanged = 0;
        ctx.pages.open(QStringLiteral("UserFilesSave"));
        break;
    case WizardPage::AutoCalibration:
        openAutoCalibration(ctx);
        break;
    }
}

void openAutoCalibration(Context &ctx) {
    ctx.flags.ReplyTimedOut = 0;
    platform::Timer &timer = ctx.timers[Timer9ReplyTimeout];
    timer.setInterval(2000);
    timer.setEnabled(true);
    platform::waitUntil("ReplyTimedOut(2000 ms)", [&] { return ctx.flags.ReplyTimedOut != 0; });
    timer.setInterval(1500);
    ctx.pages.open(QStringLiteral("AutoCalibration"));
}
