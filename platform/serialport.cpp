#include "platform/serialport.h"
#include "platform/portmap.h"
#include <QFile>
#include <QSerialPort>
#include <QTimer>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {
std::function<bool(const QString &)> deviceAccessCheck;

// false only for a device that is there and that this user may not read and write.
bool mayOpen(const QString &device) {
    if (deviceAccessCheck)
        return deviceAccessCheck(device);
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0 || errno != EACCES;
}
// The device hung up: the adapter was unplugged, the pseudo-terminal closed.
bool hungUp(int fd) {
    pollfd device{fd, POLLIN, 0};
    return ::poll(&device, 1, 0) > 0 && (device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
}  // namespace

void setDeviceAccessCheck(std::function<bool(const QString &device)> check) {
    deviceAccessCheck = std::move(check);
}

SerialPort::SerialPort(QObject *parent) : QObject(parent), port_(new QSerialPort(this)) {
    connect(port_, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !port_->isOpen())
            return;
        // A read that found nothing (the input was emptied after the system said it
        // was readable) is reported as an error too, and reading may be switched off:
        // the device is still there, so reading is switched on again. A device that
        // hung up reads nothing too (a closed pseudo-terminal ends its input without an
        // error code): it is gone.
        const bool nothingYet = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (!hungUp(int(port_->handle())) && (nothingYet || error == QSerialPort::ReadError)) {
            port_->clearError();
            QTimer::singleShot(0, this, &SerialPort::resumeReading);
            return;
        }
        port_->close();
        number_ = 0;
        emit vanished();
    });
}

SerialPort::~SerialPort() = default;

bool SerialPort::open(int portNumber) {
    close();
    deniedDevice_.clear();
    const QString device = deviceForPort(portNumber);
    if (device.isEmpty())
        return false;
    if (!mayOpen(device)) {
        deniedDevice_ = device;
        return false;
    }
    port_->setPortName(device);
    if (!port_->open(QIODevice::ReadWrite))
        return false;
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    number_ = portNumber;
    return true;
}

void SerialPort::close() {
    if (port_->isOpen())
        port_->close();
    number_ = 0;
}

bool SerialPort::isOpen() const { return port_->isOpen(); }

int SerialPort::portNumber() const { return number_; }

void SerialPort::clearInput() {
    if (!port_->isOpen())
        return;
    port_->clear(QSerialPort::Input);
    ++clears_;
}

int SerialPort::bytesWaiting() const {
    return port_->isOpen() ? int(port_->bytesAvailable()) : 0;
}

int SerialPort::readByte() {
    char c;
    if (!port_->isOpen() || !port_->getChar(&c))
        return -1;
    ++reads_;
    return quint8(c);
}

int SerialPort::peekByte() const {
    char c;
    if (!port_->isOpen() || port_->peek(&c, 1) != 1)
        return -1;
    return quint8(c);
}

QByteArray SerialPort::takeInput() {
    if (!port_->isOpen())
        return {};
    const QByteArray bytes = port_->readAll();
    reads_ += quint64(bytes.size());
    return bytes;
}

void SerialPort::write(const QByteArray &bytes) {
    if (!port_->isOpen() || bytes.isEmpty())
        return;
    port_->write(bytes);
    // Out to the device now, not once the handler that wrote it returns to the event
    // loop: a wait that follows a command counts from the wire.
    port_->flush();
    if (writeObserver_)
        writeObserver_(bytes);
}

void SerialPort::writeByte(int value) { write(QByteArray(1, char(quint8(value)))); }

void SerialPort::flushOutput() {
    if (port_->isOpen())
        port_->waitForBytesWritten(200);
}

void SerialPort::resumeReading() {
    if (!port_->isOpen())
        return;
    // Asking for one byte more than is buffered makes the port read the device again,
    // which switches its reading back on; a peek takes nothing.
    port_->peek(port_->bytesAvailable() + 1);
    if (port_->bytesAvailable() > 0)
        onReadyRead();
}

void SerialPort::setReceiveHandler(std::function<void()> handler) { handler_ = std::move(handler); }

void SerialPort::setWriteObserver(std::function<void(const QByteArray &)> observer) {
    writeObserver_ = std::move(observer);
}

void SerialPort::onReadyRead() {
    reraisePosted_ = false;
    if (inHandler_ || !handler_)
        return;
    const quint64 readsBefore = reads_, clearsBefore = clears_;
    const int waitingBefore = bytesWaiting();
    inHandler_ = true;
    handler_();
    inHandler_ = false;
    // Qt raises readyRead only for input that arrives outside the handler. Raise the
    // event again when it took or dropped input or more arrived meanwhile; a handler
    // that found too little and left it alone waits for the next arrival instead.
    const int waiting = bytesWaiting();
    const bool moved = reads_ != readsBefore || clears_ != clearsBefore || waiting != waitingBefore;
    if (waiting > 0 && moved && !reraisePosted_) {
        reraisePosted_ = true;
        QTimer::singleShot(0, this, &SerialPort::onReadyRead);
    }
}

}  // namespace platform
