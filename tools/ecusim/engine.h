#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <random>

// The simulated ECU: the controller's side of the serial link, without any I/O.
// Bytes from the tool go in through receive(), bytes for the tool come out of
// take(); the caller supplies the time (ms, any fixed origin) so that the engine is
// deterministic under test. Front ends: ptysim.h (tests) and main.cpp (demo).
//
// What it does with each message (every one is logged):
//   AA 37 02 / AA 4D 02   echo, then long (E1 + 39) / short (E1 + 19) frames until a stop
//   AA 37 00 / AA 4D 00   the frame being sent is finished, then the stream ends
//   AA 42 02 / AA 58 02   echo, FC + 75 bytes / FB + 22 or 50 words, low byte first
//   3F 3F 3F              echo + the stored image (erased bytes FF where none was loaded)
//   29 79 1F              the 7 bytes of injectionAnswer
//   46 42 02 + 90 bytes   the configuration frame, stored when it starts with FC
//   46 58 02 + words      22 or 50 words (by `extended`); words 7..10 and 14 stay the ECU's
//   A3 A3 A3 + 38 pages   of 480 bytes each, into `image` page by page
//   16 16 0F / 16 16 01   petrol: fuel bit 5 set, state bit 7 clear / gas: the reverse
//   21 21 05 / 21 21 00   channel mode on / off (off returns every cylinder to the fuel;
//                         on leaves the cylinders as they are, also when already on)
//   21 21 xx in channel mode: 01 cylinders 2 and 3 to gas, 02 cylinders 1 and 4, 03
//                         cylinder 4; 0A all back, 14 cylinders 1 and 4 back, 15 2 and 3
//                         back. A cylinder on gas sets state bit 7 in the frames; the
//                         fuel bit stays the engine's (16 16 xx)
//   lo 2C hi / lo 63 hi   the gas multiplier / offset word, kept in `gasWrites`
// With `model` on, the petrol and gas times of every frame come from the engine model
// below instead of `live`.
// A request answered with an echo drops output not yet sent; block and image reads
// also end a running stream. Bytes of a message more
// than 500 ms apart are dropped as stale; a block or image write that pauses too long
// (3 s, 5 s) is abandoned with what arrived.
namespace ecusim {

// A three-byte message, as the tool writes it (same shape as the tool's Command).
using Message = std::array<int, 3>;

// One message the engine received.
struct Received {
    qint64 ms = 0;       // time the third byte arrived
    Message bytes{};
    int frame = -1;      // index of the last live frame completely sent before it, counted
                         // over the engine's life (long and short alike); -1: none yet
    QString text() const;  // "16 16 0F"
};

// Live values in engineering units; the frames carry them encoded with the inverse of
// the tool's decoding (see encoding.h for the rounding of each).
struct LiveValues {
    double rpm = 800;                         // 75 or less: engine off ("C.OFF" period)
    std::array<double, 4> petrolMs{3.2, 3.2, 3.2, 3.2};  // injectors 1..4
    std::array<double, 4> gasMs{0, 0, 0, 0};
    double mapMbar = 350;
    double p1Mbar = 1250;
    double coolantC = 80;
    double gasTempC = 30;
    double batteryV = 13.8;                   // version codes below 60
    double enrichPercent = 0;                 // 60 and above: deviation from 100 %
    double fuelLevelV = 2.5;                  // (raw - 128) / 24
    int fuelState = 0x20;                     // frame byte 1; bit 5: running on petrol
    int ecuState = 0x0002;                    // status word B; bit 1 RPM signal, 2 switch on gas, 7 gas injectors active
    int resetCause = 0;                       // status word A
    int indicators = 0;                       // frame byte 38
};

// The car behind the ECU at one operating point, for the automatic calibration. On
// petrol the car's own controller injects `petrolMs`. A cylinder on gas gets the gas
// time the ECU computes from the petrol time with the multiplier and offset it was
// given (semi firmware: (T + offset) x multiplier, every other: (T - offset) x
// multiplier); the car needs the gas that the hidden true pair gives at `petrolMs`.
// The car's controller closes its loop on the lambda sensor: it moves its petrol time
// until the cylinders on gas and those on petrol together get the fuel they need, so
// the frames report the petrol time at which the pair in force is right, with a little
// jitter. Tests set the operating point (`petrolMs` with live.mapMbar and live.rpm)
// and the true pair; the calibration should find the true pair.
struct EngineModel {
    bool on = false;             // off: the frames carry the times in `live` as set
    double petrolMs = 3.1;       // the car's petrol time at this load, all on petrol
    double trueMultiplier = 1.0;
    double trueOffsetMs = 0.0;
    double jitterMs = 0.01;      // uniform within ±jitterMs, from a fixed seed
};

// The injector channels as the channel commands leave them.
struct Channels {
    bool mode = false;             // channel mode (21 21 05) until 21 21 00
    std::array<bool, 4> gas{};     // cylinders 1..4 switched to gas
};

// The gas multiplier and offset words written with 2C and 63; -1: none since start.
struct GasWrites {
    int multiplierWord = -1;
    int offsetWord = -1;
    int multiplierCount = 0;
    int offsetCount = 0;
};

// Faults on demand. Counts: the next n occurrences (frames, requests), -1 until
// cleared, 0 off.
struct Faults {
    int badMarkers = 0;            // live frames end in 55 54 instead of 55 55
    int noReply = 0;               // requests (streams, block reads, read-back, injection
                                   // query) get neither echo nor reply; still logged
    bool differingSecondCopy = false;  // every second read of a block differs in its last element
    int configNoReply = 0;         // configuration block reads alone get no reply; still logged
    // Another device on the port (a modem, a GPS): from the first byte it hears on, it
    // chatters without end, whatever is asked, in bytes that hold the live frame's
    // reply code now and then but never a frame's good markers.
    bool noise = false;
    int bootloader = 0;            // AA 37 02 answered with echo + FF, padded to 43 bytes
    int framesAfterStop = 0;       // frames still sent after each stop; -1: stops are ignored
    int stopsLost = 0;             // stops of a running stream not heard (still logged), as
                                   // when the line drops them on the way: the stream runs on
    int writesLost = 0;            // block writes heard (and logged) but not stored, as by
                                   // an ECU that falls silent: the config frame and the data
                                   // words count one each
    bool readbackLastByteDiffers = false;
    bool readbackBurst = false;    // the read-back comes in one burst, not at line speed
    // The next stream falls quiet for this many ms after its first frame: an ECU that
    // answers a request at once and is late with the rest. Once, then 0.
    int quietAfterFirstFrameMs = 0;
    // Every answer (a request's echo and what follows it: a block, a stream) begins this
    // many ms after the request, as from a slow ECU. A request repeated meanwhile is
    // answered when the first one is.
    int lateMs = 0;
    // The next n messages with these bytes are lost on the way (still logged, not
    // heard), as by a line that drops one command now and then.
    Message lostMessage{};
    int messagesLost = 0;
};

class Engine {
public:
    static constexpr int ConfigSize = 75;
    static constexpr int DataWords = 50;
    static constexpr int ImageSize = 18240;
    static constexpr int PageSize = 480;

    Engine();

    // --- wire ---
    void receive(const QByteArray &bytes, qint64 nowMs);
    // Up to maxBytes of output due now (a running stream makes its next frame when
    // the previous one is out). The read-back in burst mode ignores maxBytes.
    QByteArray take(int maxBytes, qint64 nowMs);
    bool busy() const;  // output pending or a stream running

    // --- stored state ---
    std::array<int, ConfigSize> config;   // the configuration block, bytes
    std::array<int, DataWords> data;      // the data block, words
    bool extended = false;                // 50-word data block (frame byte 10 = 29)
    QByteArray image;                     // the stored type image (ImageSize bytes when loaded)
    std::array<int, 7> injectionAnswer{0x29, 0x79, 0x1F, 0x00, 0x21, 0x84, 0x00};
    LiveValues live;
    EngineModel model;
    Channels channels;
    GasWrites gasWrites;
    Faults faults;

    void setVersionCode(int code) { data[14] = code; }
    int versionCode() const { return data[14]; }
    // The gas multiplier and offset (ms) in force: the last written, else data words 3, 4.
    double gasMultiplier() const;
    double gasOffsetMs() const;
    // The stream stays quiet for ms from nowMs on, then carries on; the frame being
    // sent is finished first. On a terminal: engine().silence(2500, sim.nowMs()).
    void silence(int ms, qint64 nowMs);
    // Cut from the line both ways for ms from nowMs on, as by a cable off the car's plug
    // with the adapter still in: it hears nothing, and what it sends meanwhile never
    // arrives (a front end drops it), while its own state runs on: a stream keeps
    // streaming, gas stays gas.
    void cut(int ms, qint64 nowMs) { cutUntil_ = nowMs + ms; }
    bool isCut(qint64 nowMs) const { return nowMs < cutUntil_; }
    // The line carried one way only for ms from nowMs on, as by an adapter whose send
    // side fails while it still receives: the ECU hears nothing the tool sends (nor logs
    // it), while what it sends still arrives.
    void deafen(int ms, qint64 nowMs) { deafUntil_ = nowMs + ms; }
    bool isDeaf(qint64 nowMs) const { return nowMs < deafUntil_; }
    // A fault that starts the moment the engine hears `message`, once it has logged and
    // handled it: once, then forgotten. Bytes that came with the message meet the fault.
    void whenHeard(const Message &message, std::function<void(qint64 nowMs)> fault) {
        heardTrigger_ = message;
        onHeard_ = std::move(fault);
    }

    // --- observation ---
    QList<Received> log;
    int framesSent() const { return framesSent_; }
    // Frames made from the live values as they stood, the one still going out included.
    int framesMade() const { return framesSent_ + int(frameEnds_.size()); }
    int imagePagesReceived() const;
    QByteArray longFrame() const;   // E1 + 39 bytes for the current live values
    QByteArray shortFrame() const;  // E1 + 19 bytes

private:
    enum class Stream { None, Long, Short };
    void channelCommand(int code);
    void runEngineModel();
    int ecuStateInFrames() const;
    enum class Payload { None, ConfigFrame, DataWords, Image };
    void handle(const Message &m);
    void answer(const Message &m, const QByteArray &reply);
    void storePayload();
    bool consume(int &count);
    QByteArray blockReply(bool config);

    Stream stream_ = Stream::None;
    int stopFramesLeft_ = 0;       // frames-after-stop still to send
    int streamFrames_ = 0;         // frames of the running stream made so far
    qint64 quietUntil_ = 0;
    qint64 cutUntil_ = 0;
    qint64 deafUntil_ = 0;
    Message heardTrigger_{};
    std::function<void(qint64)> onHeard_;
    qint64 answerAt_ = 0;          // nothing goes out before this (a late answer)
    QByteArray out_;
    qint64 outSent_ = 0;           // bytes taken so far, all time
    QList<qint64> frameEnds_;      // output offsets at which a queued frame ends
    qint64 burstEnd_ = 0;          // output before this offset ignores maxBytes
    quint32 noiseSeed_ = 1;
    bool noiseStarted_ = false;
    int framesSent_ = 0;
    QByteArray partial_;           // bytes of an incomplete message
    qint64 lastByteMs_ = 0;
    Payload payload_ = Payload::None;
    int payloadLeft_ = 0;
    QByteArray payloadBytes_;
    int configReads_ = 0, dataReads_ = 0;
    std::minstd_rand jitter_{1};
};

}  // namespace ecusim
