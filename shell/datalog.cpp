#include "shell/datalog.h"
#include "link/commands.h"
#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "ui/context.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include "ui/messages.h"
#include <QStringList>
#include <QWidget>

namespace {

QString quoted(const QString &text) {
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString number(float value) { return platform::writtenNumberText(value); }

QString rpmField(const DataLogRecord &record) {
    if (const float *rpm = std::get_if<float>(&record.Rpm))
        return number(*rpm);
    if (const QString *text = std::get_if<QString>(&record.Rpm))
        return quoted(*text);
    return {};  // no speed decoded yet in this run
}

// The file and why, in the fitter's words: "the disk is full" rather than the system's
// code.
QString cannotWriteText(const Context &ctx, ui::Msg message, const QString &fileName, platform::WriteError why) {
    const int language = ctx.texts.LangIndex;
    return ui::text(message, language).arg(fileName, ui::whyNotWritten(why, language));
}

}  // namespace

QString dataLogHeader() {
    static const char *headings[] = {"Time", "RPM", "Tonb.", "Tong.", "MAP", "P1",
                                     "DeltaP", "Lambda", "Watertemp.", "Gastemp",
                                     "Vbatt.", "Comm."};
    QStringList fields;
    for (const char *heading : headings)
        fields << quoted(QString::fromLatin1(heading));
    return fields.join(QLatin1Char(','));
}

QString dataLogLine(float logTime, const DataLogRecord &r) {
    const QStringList fields{
        number(logTime), rpmField(r),    number(r.PetrolTime), number(r.GasTime),
        number(r.Map),   number(r.P1),   number(r.DeltaP),     number(r.Lambda),
        number(r.Coolant), number(r.GasTemp), number(r.Battery), quoted(r.FuelText),
        number(r.Nozzle)};
    return fields.join(QLatin1Char(','));
}

float nextLogTime(float logTime) {
    return float(platform::roundHalfEven(double(logTime) + 0.2, 1));
}

bool DataLog::open(const QString &hostPath, platform::CodePage codePage) {
    close();
    codePage_ = codePage;
    fileName_ = hostPath;
    error_ = file_.open(hostPath, true);
    if (error_ != platform::WriteError::None)
        return false;
    if (!put(dataLogHeader())) {
        close();
        return false;
    }
    return true;
}

bool DataLog::writeLine(const QString &line) { return isOpen() && put(line); }

bool DataLog::put(const QString &line) {
    error_ = file_.append(platform::encode(line, codePage_) + "\r\n");
    return error_ == platform::WriteError::None;
}

void DataLog::close() { file_.close(); }

void startDataLog(Context &ctx, DataLog &log) {
    // A press while a start is under way (its wait lets clicks in) starts nothing.
    if (log.Starting)
        return;
    // A press while logging ends that log here, complete up to its last frame.
    log.close();
    log.Starting = true;
    log.StartAbandoned = false;

    // Stop the stream so that no frame arrives while the file is chosen.
    // The stop needs a frame: when none comes for the link's silence time of 10 s (the
    // ECU off, the cable loose), the start ends as a failed read does, with its notice
    // and no file. With the port already known gone no frame can come: that is said at
    // once. A fuel switch under way goes out first. A fault clear posted over the stop
    // meanwhile hands back to it when done, and the stop goes out on a later frame: the
    // stream has stopped only when the stop job has run.
    awaitSequenceEnd(ctx);
    if (!log.StartAbandoned)
        ctx.jobs.JobCode = JobLiveStop;
    const auto stopped = [&] {
        return ctx.jobs.JobCode != JobLiveStop && ctx.link.RequestMode != ModeLiveStream;
    };
    if (ctx.link.EcuConnected == 1)
        platform::waitUntilWithin("LogStreamStopped", 10000, [&] { return stopped() || log.StartAbandoned; });
    if (log.StartAbandoned) {
        // The page was left meanwhile; its exit owns the stream from here.
        log.Starting = false;
        return;
    }
    const bool streamStopped = stopped();
    if (!streamStopped) {
        ctx.jobs.JobCode = JobNone;
        ctx.progress.showNotice(ctx.lang[46], ctx.lang[47], ctx.lang[48]);
    }

    // The file, its header, and a line per frame from now on.
    platform::FileRequest request;
    request.save = true;
    request.filter = QStringLiteral("*.dta|*.dta");
    const QString chosen = streamStopped ? platform::fileDialog(request) : QString();
    if (!chosen.isEmpty()) {
        if (log.open(chosen, platform::codePageForLanguage(ctx.texts.LangIndex))) {
            platform::doEvents();
            ctx.live.LogTime = 0;
            // A fault clear pressed once the stream had stopped goes out first, on the
            // restarted stream's first frame, and hands over to the log.
            awaitSequenceEnd(ctx);
            if (ctx.jobs.JobCode == JobClearFaults)
                ctx.jobs.JobAfterClear = JobDataLog;
            else
                ctx.jobs.JobCode = JobDataLog;
        } else {
            platform::messageBox(cannotWriteText(ctx, ui::Msg::LogNotWritten, chosen, log.error()),
                                 platform::Buttons::Ok, {}, platform::Icon::Exclamation);
        }
    }

    // The stream again, whatever became of the file.
    sendRequest(ctx, ModeLiveStream, LongFrameLength, cmd::LiveStreamStart);
    log.Starting = false;
}

void writeDataLogLine(Context &ctx, DataLog &log) {
    if (!log.isOpen())
        return;
    LiveValues &v = ctx.live;
    v.LogTime = nextLogTime(v.LogTime);
    if (log.writeLine(dataLogLine(v.LogTime, v.LogRecord)))
        return;
    // Logging stops rather than going on without its lines; the stream runs on.
    const QString text = cannotWriteText(ctx, ui::Msg::LogStopped, log.fileName(), log.error());
    log.close();
    ctx.jobs.JobCode = JobNone;
    // Said once the frame is done, not from inside the receive event.
    platform::later(&ctx.screen.mainWindow(), [text] {
        platform::messageBox(text, platform::Buttons::Ok, {}, platform::Icon::Exclamation);
    });
}

void installDataLog(Context &ctx, DataLog &log) {
    ctx.engine.addJob(Branch::Long, JobDataLog, [&ctx, &log](const LiveFrame &) {
        // One line per frame while the log runs; the code stays 29.
        writeDataLogLine(ctx, log);
        return FrameFlow::Continue;
    });
}

void closeDataLog(DataLog &log) {
    log.close();
    if (log.Starting)
        log.StartAbandoned = true;
}
