#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

// A window timer: an interval and an enabled switch. Enabling an enabled timer does
// not restart it; disabling and enabling restarts it; a new interval takes effect at
// once. A tick never runs inside itself: a period that ends while the tick still
// runs (inside one of its waits) is skipped.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(int intervalMs, QObject *parent = nullptr);

    void setInterval(int ms);
    int interval() const { return interval_; }
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    void restart() { setEnabled(false); setEnabled(true); }  // disable, then enable
    void setTick(std::function<void()> tick) { tick_ = std::move(tick); }

private:
    void fire();
    QTimer timer_;
    int interval_;
    bool enabled_ = false;
    bool inTick_ = false;
    std::function<void()> tick_;
};

}  // namespace platform
