#include "shell/startup.h"
#include "calibration/mappointfiles.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "platform/dialogs.h"
#include "platform/fieldfile.h"
#include "platform/files.h"
#include "platform/installroot.h"
#include "platform/portmap.h"
#include "platform/wait.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "shell/form9.h"
#include "shell/languages.h"
#include "ui/captions.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include "ui/messages.h"
#include <QDir>
#include <QLabel>

namespace {

bool cannotStart(const LoadFault &fault) {
    platform::messageBox(ui::turkish(ui::Msg::CannotStart).arg(fault.turkish, fault.file) +
                             QStringLiteral("\n\n") +
                             ui::english(ui::Msg::CannotStart).arg(fault.english, fault.file),
                         platform::Buttons::Ok, {}, platform::Icon::Critical);
    return false;
}

LoadResult readHelpIndicator(Context &ctx) {
    const QString path = platform::systemFile(QStringLiteral("helpind.HLS"));
    std::optional<platform::FieldReader> reader;
    if (auto fault = openSupportText(path, reader))
        return fault;
    const auto field = reader->next();
    const auto scratchValue = field ? platform::fieldNumber(*field) : std::nullopt;
    if (!scratchValue)
        return loadFault(path, ui::Msg::HelpNoNumber);
    ctx.texts.HelpAvailable = *scratchValue == 35;
    applyLanguageTexts(ctx.texts, &ctx.screen.mainWindow());
    return std::nullopt;
}

LoadResult loadDiagram(Context &ctx) {
    const QString path = platform::systemFile(
        ctx.texts.LangIndex != 0 ? QStringLiteral("sema4e.bmp") : QStringLiteral("sema4t.bmp"));
    if (!ctx.pages.get<Form9>().loadPicture(path))
        return loadFault(path, ui::Msg::DiagramUnreadable);
    return std::nullopt;
}

}  // namespace

bool loadStep(Form1 &form1) {
    Context &ctx = form1.context();
    // Withdrawn type images; a pattern that matches nothing is fine.
    platform::removeMatching(platform::SystemFolder + QStringLiteral("TK tip\\v109semi.*"));
    platform::doEvents();
    platform::removeMatching(platform::SystemFolder + QStringLiteral("TK tip\\v110semi.*"));
    platform::doEvents();
    // What a killed run left half done: temporary files of its saves, and a rotation
    // of the road calibration's maps.
    platform::removeStaleTemporaries(platform::installRoot());
    MapPointFiles::finishRotation();

    // Starting values of the owners that exist on this screen; the pages' own
    // state starts at its owners' initial values when those pages are built.
    form1.Label33[2]->setText(SoftwareVersion);
    ctx.link.EcuSettingsRead = 0;
    ctx.link.UnsolicitedBusy = 0;
    ctx.link.BootloaderSeen = 0;

    // Help indicator, language list, language choice.
    if (auto fault = readHelpIndicator(ctx))
        return cannotStart(*fault);
    if (auto fault = readLanguageList(ctx))
        return cannotStart(*fault);
    if (auto fault = readLanguageChoice(ctx))
        return cannotStart(*fault);

    // The special font, before any caption is loaded.
    applyLanguageFont(ctx);

    // Connection diagram and the equipment advisor's captions.
    if (auto fault = loadDiagram(ctx))
        return cannotStart(*fault);
    ctx.texts.AdvisorEnglish = ctx.texts.LangIndex != 0;
    applyLanguageTextsEverywhere(ctx.texts, &form1);

    // Language file and fault texts.
    const QString scratchText = ctx.texts.LangNames[ctx.texts.LangIndex];
    if (auto fault = langyukle(ctx, scratchText))
        return cannotStart(*fault);
    if (auto fault = arzyukle(ctx))
        return cannotStart(*fault);

    // The link starts idle, holding back whatever arrives until a port is found.
    ctx.link.EcuConnected = 0;
    ctx.link.EcuSettingsRead = 0;
    ctx.blocks.SettingsChanged = 0;
    ctx.flags.DelayDone = 0;
    ctx.link.DataPass = 0;
    ctx.jobs.JobCode = JobNone;
    ctx.link.ReceiveMuted = 0;
    ctx.link.RequestMode = ModeStartup;

    // Lines of ports.txt that name no port are said once; their ports keep the default.
    const QStringList unreadable = platform::unreadablePortLines();
    if (!unreadable.isEmpty())
        platform::messageBox(ui::text(ui::Msg::PortLinesUnreadable, ctx.texts.LangIndex)
                                 .arg(QDir::toNativeSeparators(platform::portFilePath()),
                                      unreadable.join(QLatin1Char('\n'))),
                             platform::Buttons::Ok, {}, platform::Icon::Exclamation);
    return true;
}
