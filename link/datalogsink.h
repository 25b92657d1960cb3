#pragma once

struct DataLogRecord;

// The open data log file as the frame engine sees it: one line per long frame while
// the log runs. The data logger opens the file and installs itself here.
class DataLogSink {
public:
    virtual ~DataLogSink() = default;
    virtual void writeLine(float logTime, const DataLogRecord &record) = 0;
};
