#include "shell/toolslauncher.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/launch.h"
#include "platform/wait.h"
#include "ui/context.h"
#include "ui/pages.h"

void startHelp() {
    const QString path = platform::systemFile(HelpProgram);
    if (!platform::openExternal(path))
        platform::messageBox(
            QStringLiteral("Yardım açılamadı / Help cannot be opened:\n%1").arg(path),
            platform::Buttons::Ok, {}, platform::Icon::Exclamation);
    platform::doEvents();
}

void installToolsLauncher(Context &ctx) {
    ctx.pages.addOpener(QStringLiteral("Help"), [] { startHelp(); });
}
