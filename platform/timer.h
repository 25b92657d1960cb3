#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace platform {

// The tool's clock runs `scale` times as fast as the wall clock: 1 in the tool; tests
// speed it up so that their waits pass sooner. Every interval of the tool is given in
// the tool's own milliseconds.
double timeScale();
void setTimeScale(double scale);
// A tool interval in wall-clock ms; a nonzero interval stays at least 1 ms.
int wallMs(int toolMs);

// A window timer: an interval and an enabled switch. Enabling an enabled timer does
// not restart it; disabling and enabling restarts it; a new interval takes effect at
// once. A tick runs to its end without letting other events run: it may send, set
// flags and re-time timers, but it never waits. Work that must wait is posted to run
// after the tick (platform::later). A tick installed twice is a programming error.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QString name, int intervalMs, QObject *parent = nullptr);

    const QString &name() const { return name_; }
    void setInterval(int ms);
    int interval() const { return interval_; }
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    void restart() { setEnabled(false); setEnabled(true); }  // disable, then enable
    void setTick(std::function<void()> tick);

    // The timer whose tick is running now, or nullptr.
    static const Timer *ticking();

private:
    void fire();
    QString name_;
    QTimer timer_;
    int interval_;
    bool enabled_ = false;
    std::function<void()> tick_;
};

}  // namespace platform
