#pragma once
#include "tools/ecusim/engine.h"
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace ecusim {

// The simulated ECU on a pseudo-terminal, served from the Qt event loop of the
// process that owns it. The tool opens slavePath() like any serial device; output is
// paced at 9600 baud (about 1.04 ms a byte, a long frame every 41.7 ms) of the
// simulator's clock.
class PtySim : public QObject {
    Q_OBJECT
public:
    explicit PtySim(QObject *parent = nullptr);
    ~PtySim() override;

    // The simulator's clock (its line speed and its timings) runs `scale` times as fast
    // as the wall clock, for every simulator made afterwards: tests speed it up together
    // with the tool's own clock. 1 by default.
    static void setTimeScale(double scale);

    bool isOpen() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    QString errorString() const { return error_; }

    // The cable pulled: the terminal goes away, and the tool's side of it fails as an
    // unplugged adapter does. The engine keeps its state; what it sends meanwhile is
    // lost. plugIn() brings a new terminal (slavePath() changes); false when none
    // could be made.
    void unplug();
    bool plugIn();
    // A fixed name for the terminal that survives a replug, as a device name does: a
    // symbolic link at path to the terminal in use, gone while unplugged and moved on
    // every plugIn().
    bool setLinkPath(const QString &path);

    Engine &engine() { return engine_; }
    qint64 nowMs() const;  // the simulator's clock

    // Writes bytes to the tool at once, past the engine and its pacing.
    void sendRaw(const QByteArray &bytes);

    // The line delivers in bursts, as an adapter that buffers its input does: what the
    // engine sends at line speed is held and handed on all at once every ms of the
    // simulator's clock, so the tool gets several frames together. 0 (the default)
    // hands each byte on at line speed.
    void setBurstMs(int ms) { burstMs_ = ms; }

    // The line returns every byte the tool sends, as many adapters do: each byte comes
    // back in order with the ECU's output, after what the ECU had sent before it and
    // ahead of the ECU's answer to it. The echo is the adapter's own, so it still comes
    // while the ECU is cut from the line; an adapter whose send side failed (a deaf
    // ECU) puts nothing on the line and returns nothing. Off by default.
    void setEcho(bool on) { echo_ = on; }

    // Test helpers; both run the event loop until done or timeoutMs of wall-clock time
    // passed.
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);
    bool waitForCommand(const Message &message, int timeoutMs = 5000);  // in the log since clearLog()
    const QList<Received> &log() const { return engine_.log; }
    qint64 bytesFromTool() const { return bytesFromTool_; }  // every byte read so far
    void clearLog() { engine_.log.clear(); }

private:
    bool openTerminal();
    void closeTerminal();
    bool pointLink();
    void onReadable();
    void readFromTool();
    void pump();
    void echo(const QByteArray &bytes, qint64 now);

    Engine engine_;
    QElapsedTimer clock_;
    int master_ = -1;
    int slaveKeep_ = -1;      // held open so the master never sees a hang-up
    QString slavePath_;
    QString linkPath_;
    QString error_;
    QSocketNotifier *readNotifier_ = nullptr;
    QTimer *pacer_ = nullptr;
    QByteArray held_;         // taken from the engine (and the echo), held for the next burst
    QByteArray unwritten_;    // handed on, not yet accepted by the pty
    int burstMs_ = 0;
    bool echo_ = false;
    qint64 lastBurstMs_ = 0;
    qint64 paceStartMs_ = 0;
    qint64 paceBytes_ = 0;
    qint64 bytesFromTool_ = 0;
};

}  // namespace ecusim
