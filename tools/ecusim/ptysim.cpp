#include "tools/ecusim/ptysim.h"
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace ecusim {

namespace {
constexpr int BytesPerSecond = 960;  // 9600 baud, 10 bits a byte
constexpr int PaceTickMs = 5;        // of the simulator's clock
constexpr int ShortestPaceTickMs = 2;  // wall clock: a faster clock sends more per tick
double scale_ = 1.0;
}  // namespace

void PtySim::setTimeScale(double scale) { scale_ = scale > 0 ? scale : 1.0; }

qint64 PtySim::nowMs() const { return qint64(double(clock_.elapsed()) * scale_); }

void PtySim::sendRaw(const QByteArray &bytes) {
    if (master_ >= 0)
        (void)::write(master_, bytes.constData(), size_t(bytes.size()));
}

PtySim::PtySim(QObject *parent) : QObject(parent) {
    clock_.start();
    pacer_ = new QTimer(this);
    pacer_->setTimerType(Qt::PreciseTimer);
    pacer_->setInterval(std::max(ShortestPaceTickMs, int(PaceTickMs / scale_)));
    connect(pacer_, &QTimer::timeout, this, &PtySim::pump);
    openTerminal();
}

PtySim::~PtySim() {
    closeTerminal();
    if (!linkPath_.isEmpty())
        QFile::remove(linkPath_);
}

bool PtySim::openTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error_ = QStringLiteral("no pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
        return false;
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    slaveKeep_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slaveKeep_ >= 0) {
        termios raw{};
        tcgetattr(slaveKeep_, &raw);
        cfmakeraw(&raw);
        cfsetispeed(&raw, B9600);
        cfsetospeed(&raw, B9600);
        tcsetattr(slaveKeep_, TCSANOW, &raw);
    }
    readNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PtySim::onReadable);
    return true;
}

void PtySim::closeTerminal() {
    delete readNotifier_;
    readNotifier_ = nullptr;
    if (slaveKeep_ >= 0)
        ::close(slaveKeep_);
    if (master_ >= 0)
        ::close(master_);
    slaveKeep_ = master_ = -1;
    held_.clear();
    unwritten_.clear();
}

void PtySim::unplug() {
    closeTerminal();
    // The name goes with the adapter: a name left behind would lead to whatever
    // terminal takes the freed number next, another program's among them.
    if (!linkPath_.isEmpty())
        QFile::remove(linkPath_);
}

bool PtySim::plugIn() {
    if (isOpen())
        return true;
    return openTerminal() && (linkPath_.isEmpty() || pointLink());
}

bool PtySim::setLinkPath(const QString &path) {
    linkPath_ = path;
    return pointLink();
}

// A new link beside the old one, renamed over it: the name never goes missing.
bool PtySim::pointLink() {
    const QByteArray target = QFile::encodeName(slavePath_);
    const QByteArray link = QFile::encodeName(linkPath_);
    const QByteArray fresh = link + ".new";
    ::unlink(fresh.constData());
    if (::symlink(target.constData(), fresh.constData()) != 0 || ::rename(fresh.constData(), link.constData()) != 0) {
        error_ = QStringLiteral("cannot link %1: %2").arg(linkPath_, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void PtySim::onReadable() {
    readFromTool();
    if (!pacer_->isActive() && (engine_.busy() || !held_.isEmpty() || !unwritten_.isEmpty())) {
        paceStartMs_ = nowMs();
        paceBytes_ = 0;
        pump();
        pacer_->start();
    }
}

void PtySim::readFromTool() {
    if (master_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytesFromTool_ += n;
        const QByteArray bytes(buffer, int(n));
        echo(bytes, nowMs());
        engine_.receive(bytes, nowMs());
    }
}

// Behind what the ECU had already sent, ahead of its answer: the answer is taken from
// the engine only after the engine heard the bytes.
void PtySim::echo(const QByteArray &bytes, qint64 now) {
    if (!echo_ || engine_.isDeaf(now))
        return;
    if (engine_.isCut(now)) {
        // What the ECU sent is lost on the way, the adapter's own echo is not.
        sendRaw(bytes);
        return;
    }
    held_ += bytes;
}

// Hands the engine's output to the pseudo-terminal no faster than the line would.
void PtySim::pump() {
    // A real ECU's receiver hears the tool's bytes as they arrive: what came meanwhile is
    // heard before the ECU makes more, even when a busy machine runs this tick ahead of
    // the terminal's read notice.
    readFromTool();
    const qint64 now = nowMs();
    const qint64 due = (now - paceStartMs_) * BytesPerSecond / 1000 + 1 - paceBytes_;
    if (unwritten_.isEmpty() && due > 0) {
        const QByteArray chunk = engine_.take(int(qMin<qint64>(due, 1 << 20)), now);
        paceBytes_ += chunk.size();
        held_ += chunk;
        if (chunk.size() < due) {
            // The line went idle: sending resumes at line speed from now, not in a burst.
            paceStartMs_ = now;
            paceBytes_ = 0;
        }
    }
    if (burstMs_ <= 0 || now - lastBurstMs_ >= burstMs_) {
        unwritten_ += held_;
        held_.clear();
        lastBurstMs_ = now;
    }
    if (!isOpen() || engine_.isCut(now)) {
        held_.clear();  // sent into a pulled cable, or one cut from the ECU
        unwritten_.clear();
    }
    while (!unwritten_.isEmpty()) {
        const ssize_t n = ::write(master_, unwritten_.constData(), size_t(unwritten_.size()));
        if (n <= 0)
            break;  // the terminal's buffer is full; the rest goes on the next tick
        unwritten_.remove(0, int(n));
    }
    if (held_.isEmpty() && unwritten_.isEmpty() && !engine_.busy())
        pacer_->stop();
}

bool PtySim::waitUntil(const std::function<bool()> &condition, int timeoutMs) {
    if (condition())
        return true;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || waited.elapsed() >= timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return condition();
}

bool PtySim::waitForCommand(const Message &message, int timeoutMs) {
    return waitUntil(
        [&] {
            for (const Received &r : engine_.log)
                if (r.bytes == message)
                    return true;
            return false;
        },
        timeoutMs);
}

}  // namespace ecusim
