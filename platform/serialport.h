#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSerialPort;

namespace platform {

// The serial port of the main window: one port at 9600 baud, 8N1, one byte per read.
// The receive handler never runs inside itself: input that arrives while it runs raises
// it again right after it returns.
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    bool open(int portNumber);  // false when the device is missing, busy or denied
    void close();
    bool isOpen() const;
    int portNumber() const;     // 0 while closed
    // The device the last open() found but may not open (this user lacks the
    // permission to read and write it); empty otherwise.
    const QString &deniedDevice() const { return deniedDevice_; }

    void clearInput();          // input only; unsent output is kept
    int bytesWaiting() const;
    int readByte();             // -1 when nothing waits
    int peekByte() const;       // the next byte without taking it; -1 when none
    QByteArray takeInput();     // every byte waiting, taken at once
    // Out to the device at once, all the bytes in one write: an ECU drops a command
    // whose bytes come too far apart, and a busy machine could part them.
    void write(const QByteArray &bytes);
    void writeByte(int value);  // value 0..255, as write() of that one byte
    void flushOutput();         // blocks briefly until written (program end)

    void setReceiveHandler(std::function<void()> handler);
    // Test hook: sees every write with its bytes.
    void setWriteObserver(std::function<void(const QByteArray &bytes)> observer);

signals:
    // The device went away (adapter unplugged, pseudo-terminal closed).
    void vanished();

private:
    void onReadyRead();
    void resumeReading();
    QSerialPort *port_;
    int number_ = 0;
    QString deniedDevice_;
    std::function<void()> handler_;
    std::function<void(const QByteArray &)> writeObserver_;
    bool inHandler_ = false;
    bool reraisePosted_ = false;
    quint64 reads_ = 0;
    quint64 clears_ = 0;
};

// Test seam: stands in for the system's answer whether this user may read and write a
// device; an empty function gives the question back to the system.
void setDeviceAccessCheck(std::function<bool(const QString &device)> check);

}  // namespace platform
