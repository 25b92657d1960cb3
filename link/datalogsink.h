#pragma once

struct DataLogRecord;

// The open data log file as the frame engine sees it: one line per long frame while
// the log runs. The data logger opens the file and installs itself here.
class DataLogSink {
public:
    virtual ~DataLogSink() = default;
    virtual void writeLine(float logTime, const DataLogRecord &record) = 0;
    // The live data page is left: the file is closed and gets no further lines.
    virtual void close() = 0;
};
