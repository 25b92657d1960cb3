/*
 * Opens the shipped help document in the desktop's viewer, for the "Help" opener that
 * installToolsLauncher registers. If the viewer fails, it shows a warning in the chosen language
 * that names the path it tried.
 */
#include "shell/toolslauncher.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/launch.h"
#include "platform/wait.h"
#include "ui/context.h"
#include "ui/messages.h"
#include "ui/pages.h"
#include "ui/texts.h"

void startHelp(int langIndex) {
    const QString path = platform::systemFile(HelpProgram);
    if (!platform::openExternal(path))
        platform::messageBox(ui::text(ui::Msg::HelpNotOpened, langIndex).arg(path),
                             platform::Buttons::Ok, {}, platform::Icon::Exclamation);
    // Events are pumped whether or not the open succeeded.
    platform::doEvents();
}

void installToolsLauncher(Context &ctx) {
    ctx.pages.addOpener(QStringLiteral("Help"), [&ctx] { startHelp(ctx.texts.LangIndex); });
}
