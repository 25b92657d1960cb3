#include "shell/toolslauncher.h"
#include "link/context.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/launch.h"
#include "platform/wait.h"
#include "shell/form1.h"
#include "shell/form9.h"
#include "shell/mainmenu.h"
#include <QPushButton>

void startHelp() {
    const QString path = platform::systemFile(HelpProgram);
    if (!platform::openExternal(path))
        platform::messageBox(
            QStringLiteral("Yardım açılamadı / Help cannot be opened:\n%1").arg(path),
            platform::Buttons::Ok, {}, platform::Icon::Exclamation);
    platform::doEvents();
}

void toolButtonClicked(Context &ctx, int index) {
    switch (index) {
    case 1: {
        Form9 *diagram = ctx.form1.form9();
        diagram->show();
        diagram->raise();
        break;
    }
    case 2:
        startHelp();
        break;
    default:
        break;
    }
}

void installToolsLauncher(Context &ctx) {
    for (const auto &[index, button] : ctx.menu.Command75.items()) {
        const int i = index;
        QObject::connect(button, &QPushButton::clicked, button,
                         [&ctx, i] { toolButtonClicked(ctx, i); });
    }
    ctx.menu.Command75[1]->setEnabled(true);
}
