#pragma once
#include "link/livevalues.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include <QString>

struct Context;

// The data log file ("file number 1" of the live data page) and its line layout.
// Each line goes to the system in one write as it is made: the program may end at any
// moment. A line the disk cannot take is taken back whole, so the file always ends with
// a whole record.

// "Time","RPM",... : the twelve headings.
QString dataLogHeader();
// LogTime followed by the twelve values of the record (the last one has no heading).
QString dataLogLine(float logTime, const DataLogRecord &record);
// The time column steps 0.2 s per line, rounded to one decimal.
float nextLogTime(float logTime);

class DataLog {
public:
    // Creates or empties the file and writes the header line. On failure nothing
    // stays open and error() says why.
    bool open(const QString &hostPath, platform::CodePage codePage);
    // Appends one line and hands it to the system; false when it could not, and then
    // nothing of the line stays in the file.
    bool writeLine(const QString &line);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    QString fileName() const { return fileName_; }
    platform::WriteError error() const { return error_; }

    // A log start is between its stream stop and its stream restart.
    bool Starting = false;
    // The live data page was left while a start waited: the start goes no further.
    bool StartAbandoned = false;

private:
    bool put(const QString &line);
    platform::AppendFile file_;
    QString fileName_;
    platform::CodePage codePage_ = platform::CodePage::Win1254;
    platform::WriteError error_ = platform::WriteError::None;
};

// KAYDET on the live data page: stops the stream, asks for the file, writes the header
// and has the frame engine write a line per frame (job 29); the stream is restarted
// in every case. Texts go to the file in the language's own code page. When no frame
// comes to stop the stream for the link's silence time, the failure notice shows and no
// file is asked for; with the port known gone the notice shows at once. A close of the
// window kept meanwhile is carried out at the dialog (platform/dialogs.h): no log
// begins and the stream is not asked for again.
void startDataLog(Context &ctx, DataLog &log);

// Job 29, once per long frame: advances LogTime and writes the line. A line that
// cannot be written ends the log and says so once the frame is done.
void writeDataLogLine(Context &ctx, DataLog &log);
// Registers job 29 with the frame engine.
void installDataLog(Context &ctx, DataLog &log);

// The live data page's exit: closes the log, and ends a log start that still waits
// for its stream stop.
void closeDataLog(DataLog &log);
