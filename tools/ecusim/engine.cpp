/*
 * Turns bytes from the tool into three-byte messages or raw block payloads, and turns replies and
 * streamed live frames into one output queue that take() drains. receive() splits incoming bytes
 * by their timing: while a write payload is open, bytes fill it, otherwise they build messages
 * that are logged and passed to handle(). handle() and answer() set the stream, payload and reply
 * state that take() later reads. Output is counted in absolute offsets (outSent_, frameEnds_,
 * burstEnd_), so frames are counted as sent only once their last byte has been taken. Faults work
 * through counters that consume() spends one at a time.
 */
#include "tools/ecusim/engine.h"
#include "tools/ecusim/encoding.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace ecusim {

namespace {
constexpr Message LiveStart{0xAA, 0x37, 0x02};
constexpr Message LiveStop{0xAA, 0x37, 0x00};
constexpr Message CalStart{0xAA, 0x4D, 0x02};
constexpr Message CalStop{0xAA, 0x4D, 0x00};
constexpr Message ConfigRead{0xAA, 0x42, 0x02};
constexpr Message DataRead{0xAA, 0x58, 0x02};
constexpr Message ImageReadback{0x3F, 0x3F, 0x3F};
constexpr Message InjectionQuery{0x29, 0x79, 0x1F};
constexpr Message ConfigWrite{0x46, 0x42, 0x02};
constexpr Message DataWrite{0x46, 0x58, 0x02};
constexpr Message ImageStart{0xA3, 0xA3, 0xA3};
constexpr Message FuelPetrol{0x16, 0x16, 0x0F};
constexpr Message FuelGas{0x16, 0x16, 0x01};
// Matched on the first two bytes, with the channel code in the third; the two write codes are
// matched on the middle byte alone, with the word's low and high bytes around it.
constexpr int ChannelCommand = 0x21;
constexpr int MultiplierWriteCode = 0x2C;
constexpr int OffsetWriteCode = 0x63;

constexpr int ConfigFrameSize = 90;
constexpr int BootloaderLength = 43;    // what the tool waits for after a live request
constexpr qint64 MessageGapMs = 500;    // a message's bytes come together; older ones are stale
constexpr qint64 BlockGapMs = 3000;     // pauses inside a block write are 250 ms
constexpr qint64 ImageGapMs = 5000;     // the image starts 2 s after A3 A3 A3
constexpr int FuelPetrolBit = 0x20;
constexpr int GasInjectorsBit = 0x80;

// Low byte first: 0x1234 at 2 puts 34 in byte 2 and 12 in byte 3.
void putWord(QByteArray &frame, int at, int word) {
    frame[at] = char(word & 0xFF);
    frame[at + 1] = char((word >> 8) & 0xFF);
}

// Where position n of the configuration block sits in the 90-byte write frame.
int configFrameIndex(int n) {
    // Traced: n=0 to 3, n=1..3 to 5..7, n=4..14 to every other byte 8..28, n=15..74 to 30..89, the
    // frame's last byte; frame bytes 1, 2, 4 and the odd ones from 9 to 29 are never read.
    if (n == 0) return 3;
    if (n <= 3) return 4 + n;
    if (n <= 14) return 8 + 2 * (n - 4);
    return 15 + n;
}
}  // namespace

QString Received::text() const {
    return QStringLiteral("%1 %2 %3")
        .arg(bytes[0], 2, 16, QLatin1Char('0'))
        .arg(bytes[1], 2, 16, QLatin1Char('0'))
        .arg(bytes[2], 2, 16, QLatin1Char('0'))
        .toUpper();
}

Engine::Engine() {
    // std::array members are not zeroed by default, so the version code (data[14]) starts at 0.
    config.fill(0);
    data.fill(0);
}

// ---- input ----------------------------------------------------------------------

void Engine::receive(const QByteArray &bytes, qint64 nowMs) {
    // A cut or deaf line drops the whole chunk before anything is logged.
    if (isCut(nowMs) || isDeaf(nowMs))
        return;
    for (const char c : bytes) {
        const int b = quint8(c);
        // The gap is measured from the previous byte of any kind, payload or message.
        const qint64 gap = nowMs - lastByteMs_;
        lastByteMs_ = nowMs;
        if (payload_ != Payload::None) {
            const qint64 limit = payload_ == Payload::Image ? ImageGapMs : BlockGapMs;
            if (gap <= limit) {
                payloadBytes_.append(char(b));
                // An image store happens at every 480-byte boundary, so 18240 bytes arrive as 38
                // pages; the other payloads store only when payloadLeft_ reaches zero.
                if (--payloadLeft_ == 0 || (payload_ == Payload::Image && payloadBytes_.size() % PageSize == 0))
                    storePayload();
                continue;
            }
            // The writer gave up part-way: what came is kept, the byte starts a message.
            payload_ = Payload::None;
            payloadBytes_.clear();
        }
        if (!partial_.isEmpty() && gap > MessageGapMs)
            partial_.clear();
        partial_.append(char(b));
        if (partial_.size() < 3)
            continue;
        const Message m{quint8(partial_[0]), quint8(partial_[1]), quint8(partial_[2])};
        partial_.clear();
        // framesSent_ - 1 gives -1 before any frame has fully gone out.
        log.append(Received{nowMs, m, framesSent_ - 1});
        handle(m);
        if (onHeard_ && m == heardTrigger_) {
            // The callback is moved out before it runs, so a fault that calls whenHeard() again
            // keeps its new trigger; it fires only after handle() has acted on the message.
            std::exchange(onHeard_, {})(nowMs);
            // The fault may cut or deafen the line, in which case the rest of this chunk is
            // dropped.
            if (isCut(nowMs) || isDeaf(nowMs))
                return;
        }
    }
}

void Engine::handle(const Message &m) {
    if (faults.noise) {
        // Noise is never switched off, so from here on every message only keeps it going.
        noiseStarted_ = true;
        return;
    }
    if (m == faults.lostMessage && consume(faults.messagesLost))
        return;
    if (m == LiveStart || m == CalStart) {
        if (consume(faults.noReply))
            return;
        // 40 reply bytes plus the 3-byte echo make the 43 bytes the tool waits for.
        if (m == LiveStart && consume(faults.bootloader)) {
            QByteArray reply(BootloaderLength - 3, '\0');
            reply[0] = char(0xFF);
            answer(m, reply);
            stream_ = Stream::None;
            return;
        }
        answer(m, {});
        stream_ = m == LiveStart ? Stream::Long : Stream::Short;
        // Resetting streamFrames_ lets quietAfterFirstFrameMs act on this stream's first frame.
        stopFramesLeft_ = 0;
        streamFrames_ = 0;
        return;
    }
    if (m == LiveStop || m == CalStop) {
        // With no stream running, the check stops before consume(), so stopsLost counts only stops
        // that hit a running stream.
        if (stream_ == Stream::None || consume(faults.stopsLost))
            return;
        if (faults.framesAfterStop == 0)
            stream_ = Stream::None;
        else
            stopFramesLeft_ = faults.framesAfterStop;
        return;
    }
    if (m == ConfigRead || m == DataRead) {
        // configNoReply is only spent when noReply did not apply.
        if (consume(faults.noReply) || (m == ConfigRead && consume(faults.configNoReply)))
            return;
        stream_ = Stream::None;
        answer(m, blockReply(m == ConfigRead));
        return;
    }
    if (m == ImageReadback) {
        if (consume(faults.noReply))
            return;
        stream_ = Stream::None;
        QByteArray bytes = image.left(ImageSize);
        if (bytes.size() < ImageSize)
            bytes.append(QByteArray(ImageSize - bytes.size(), char(0xFF)));  // erased memory
        if (faults.readbackLastByteDiffers)
            bytes[ImageSize - 1] = char(quint8(bytes[ImageSize - 1]) ^ 0x01);
        answer(m, bytes);
        // answer() has just reset burstEnd_, so this lets the whole echo and image bypass maxBytes
        // in take().
        burstEnd_ = faults.readbackBurst ? outSent_ + out_.size() : outSent_;
        return;
    }
    if (m == InjectionQuery) {
        if (consume(faults.noReply))
            return;
        // Appended without answer(): no echo, no lateMs delay, and output already queued is kept.
        for (const int b : injectionAnswer)
            out_.append(char(b));
        return;
    }
    if (m == ConfigWrite || m == DataWrite || m == ImageStart) {
        // Writes get no echo; the following bytes go into the payload.
        payloadBytes_.clear();
        if (m == ConfigWrite) {
            payload_ = Payload::ConfigFrame;
            payloadLeft_ = ConfigFrameSize;
        } else if (m == DataWrite) {
            payload_ = Payload::DataWords;
            // 44 or 100 bytes, low byte first per word.
            payloadLeft_ = 2 * (extended ? 50 : 22);
        } else {
            payload_ = Payload::Image;
            payloadLeft_ = ImageSize;
            // Clearing first lets a new load replace the old image rather than add to it.
            image.clear();
        }
        return;
    }
    if (m == FuelPetrol) {
        live.fuelState |= FuelPetrolBit;
        live.ecuState &= ~GasInjectorsBit;
    } else if (m == FuelGas) {
        live.fuelState &= ~FuelPetrolBit;
        live.ecuState |= GasInjectorsBit;
    } else if (m[0] == ChannelCommand && m[1] == ChannelCommand) {
        channelCommand(m[2]);
    } else if (m[1] == MultiplierWriteCode) {
        // E.g. 00 2C 40 gives 0x4000 = 16384, a multiplier of 1.0.
        gasWrites.multiplierWord = m[0] + 256 * m[2];
        ++gasWrites.multiplierCount;
    } else if (m[1] == OffsetWriteCode) {
        gasWrites.offsetWord = m[0] + 256 * m[2];
        ++gasWrites.offsetCount;
    }
    // Every other command is only recorded.
}

void Engine::channelCommand(int code) {
    auto &gas = channels.gas;
    if (code == 0x05) {
        // Entering again leaves the cylinders as they are: only the way out, or the
        // restores, take them back.
        channels.mode = true;
        return;
    }
    if (code == 0x00) {
        channels.mode = false;
        gas.fill(false);
        return;
    }
    // Outside channel mode, every code other than 05 and 00 changes nothing.
    if (!channels.mode)
        return;
    switch (code) {
    // Index k is cylinder k + 1.
    case 0x01: gas[1] = gas[2] = true; break;
    case 0x02: gas[0] = gas[3] = true; break;
    case 0x03: gas[3] = true; break;
    case 0x0A: gas.fill(false); break;
    case 0x14: gas[0] = gas[3] = false; break;
    case 0x15: gas[1] = gas[2] = false; break;
    default: break;  // recorded only
    }
}

// The car's controller holds the fuel that all four cylinders get, f of them on gas
// and 1 - f on petrol, at what it needs on petrol alone:
//   f x fuel(gas(T)) + (1 - f) x T = petrolMs
// where gas(T) is the ECU's gas time with the pair in force and fuel(g) the petrol
// time the true pair turns into g. Both are straight lines, so fuel(gas(T)) = a T + b.
void Engine::runEngineModel() {
    const int code = versionCode();
    // Versions in these ranges use (T + offset) x multiplier; all others use (T - offset) x
    // multiplier.
    const bool semi = (code >= 45 && code <= 49) || code == 51 || (code >= 65 && code <= 69);
    const double m = gasMultiplier(), c = gasOffsetMs();
    const auto gasTime = [&](double t) { return semi ? (t + c) * m : (t - c) * m; };
    const auto fuelOf = [&](double g) {
        return semi ? g / model.trueMultiplier - model.trueOffsetMs
                    : g / model.trueMultiplier + model.trueOffsetMs;
    };
    const bool allOnGas = !(live.fuelState & FuelPetrolBit);
    std::array<bool, 4> onGas = channels.gas;
    if (allOnGas)
        onGas.fill(true);
    // E.g. two cylinders on gas give f = 0.5.
    const double f = std::count(onGas.begin(), onGas.end(), true) / 4.0;
    const double b = fuelOf(gasTime(0));
    // The composition is linear, so its values at 0 and 1 give b and the slope a. Non-semi with m
    // 1.2, c 0.5 and a true pair of 1.0 and 0: b = -0.6, a = 1.2, so at f = 1 t = (3.1 + 0.6) /
    // 1.2 ≈ 3.083, whose gas time (3.083 - 0.5) x 1.2 is 3.1.
    const double a = fuelOf(gasTime(1)) - b;
    const double gain = f * a + (1 - f);
    // A pair that delivers no gas leaves the controller at the end of its range.
    constexpr double LongestMs = 32;
    double t = gain > 1e-9 ? (model.petrolMs - f * b) / gain : LongestMs;
    if (model.jitterMs > 0)
        t += std::uniform_real_distribution<double>(-model.jitterMs, model.jitterMs)(jitter_);
    t = std::clamp(t, 0.0, LongestMs);
    for (int k = 0; k < 4; ++k) {
        live.petrolMs[k] = t;
        // A cylinder left on petrol reports a gas time of zero.
        live.gasMs[k] = onGas[k] ? std::clamp(gasTime(t), 0.0, LongestMs) : 0;
    }
}

// A cylinder switched to gas in channel mode has the gas injectors working.
int Engine::ecuStateInFrames() const {
    const bool anyOnGas = std::find(channels.gas.begin(), channels.gas.end(), true) != channels.gas.end();
    // The gas bit from channel mode is added on top of live.ecuState, whatever the fuel command
    // set.
    return (live.ecuState | (anyOnGas ? GasInjectorsBit : 0)) & 0xFFFF;
}

double Engine::gasMultiplier() const {
    // -1 means nothing written since start, so data word 3 applies; the offset word is two's
    // complement, 0xFC18 giving -1000 / 2000 = -0.5 ms.
    return multiplierOfWord(gasWrites.multiplierWord >= 0 ? gasWrites.multiplierWord : data[3]);
}

double Engine::gasOffsetMs() const {
    return offsetMsOfWord(gasWrites.offsetWord >= 0 ? gasWrites.offsetWord : data[4]);
}

// Counts down a fault given as "next n times" (-1: always); true when it applies now.
bool Engine::consume(int &count) {
    if (count == 0)
        return false;
    if (count > 0)
        --count;
    return true;
}

void Engine::storePayload() {
    // Spent only when a config frame or data block has fully arrived, so its bytes were all
    // received and then dropped.
    if (payload_ != Payload::Image && payload_ != Payload::None && consume(faults.writesLost)) {
        payload_ = Payload::None;
        payloadBytes_.clear();
        return;
    }
    switch (payload_) {
    case Payload::ConfigFrame:
        // A frame that does not start with the block's reply code is not a block.
        if (quint8(payloadBytes_[0]) == 0xFC)
            for (int n = 0; n < ConfigSize; ++n)
                config[n] = quint8(payloadBytes_[configFrameIndex(n)]);
        break;
    case Payload::DataWords:
        for (int i = 0; i < payloadBytes_.size() / 2; ++i) {
            // With 22 words, words 22..49 keep their values.
            if ((i >= 7 && i <= 10) || i == 14)
                continue;  // the fault words and the version are the ECU's own
            data[i] = quint8(payloadBytes_[2 * i]) + 256 * quint8(payloadBytes_[2 * i + 1]);
        }
        break;
    case Payload::Image:
        image.append(payloadBytes_);  // one page
        payloadBytes_.clear();
        // The image payload stays open between pages and closes only after the last one.
        if (payloadLeft_ == 0)
            payload_ = Payload::None;
        return;
    case Payload::None:
        return;
    }
    payload_ = Payload::None;
    payloadBytes_.clear();
}

// ---- output ---------------------------------------------------------------------

// A request's answer: what was not yet sent gives way to the echo and the reply.
void Engine::answer(const Message &m, const QByteArray &reply) {
    // answerAt_ moves only once the previous late answer is due, so a repeat within the delay is
    // answered at the first one's time.
    if (faults.lateMs > 0 && lastByteMs_ >= answerAt_)
        answerAt_ = lastByteMs_ + faults.lateMs;
    out_.clear();
    // The frame being sent is cut off along with the rest, and its end offset goes too, so it is
    // never counted as sent.
    while (!frameEnds_.isEmpty() && frameEnds_.last() > outSent_)
        frameEnds_.removeLast();
    burstEnd_ = outSent_;
    for (const int b : m)
        out_.append(char(b));
    out_.append(reply);
}

QByteArray Engine::blockReply(bool isConfig) {
    QByteArray reply;
    // Each block has its own counter, which advances only while the fault is set, so the 2nd, 4th
    // and later even reads differ.
    const bool differ = faults.differingSecondCopy && ++(isConfig ? configReads_ : dataReads_) % 2 == 0;
    if (isConfig) {
        reply.append(char(0xFC));
        for (const int b : config)
            reply.append(char(b));
        if (differ)
            reply[ConfigSize] = char(quint8(reply[ConfigSize]) ^ 0x01);
    } else {
        reply.append(char(0xFB));
        const int words = extended ? 50 : 22;
        for (int i = 0; i < words; ++i) {
            const int w = differ && i == words - 1 ? data[i] ^ 0x01 : data[i];
            reply.append(char(w & 0xFF));
            reply.append(char((w >> 8) & 0xFF));
        }
    }
    return reply;
}

QByteArray Engine::longFrame() const {
    // The short frame's bytes 0..19, its 55 55 markers included, open the long frame.
    QByteArray f = shortFrame();
    f.resize(40, '\0');
    f[20] = char(gasTempByte(live.gasTempC, versionCode()));
    f[21] = char(fuelLevelByte(live.fuelLevelV));
    putWord(f, 22, timeWord(live.gasMs[0]));
    for (int k = 1; k < 4; ++k) {
        // Cylinder 1's petrol time sits at byte 2; cylinders 2..4 take 24, 28 and 32, with gas at
        // 26, 30 and 34.
        putWord(f, 20 + 4 * k, timeWord(live.petrolMs[k]));
        putWord(f, 22 + 4 * k, timeWord(live.gasMs[k]));
    }
    putWord(f, 36, ecuStateInFrames());
    f[38] = char(live.indicators & 0xFF);
    return f;
}

QByteArray Engine::shortFrame() const {
    const int version = versionCode();
    QByteArray f(20, '\0');
    f[0] = char(0xE1);
    f[1] = char(live.fuelState & 0xFF);
    putWord(f, 2, timeWord(live.petrolMs[0]));
    putWord(f, 4, rpmPeriod(live.rpm));
    putWord(f, 6, mapWord(live.mapMbar));
    putWord(f, 8, live.resetCause & 0xFFFF);
    // 29 marks the 50-word data block.
    f[10] = char(extended ? 29 : 0);
    f[11] = char(coolantByte(live.coolantC, version));
    putWord(f, 12, p1Word(live.p1Mbar));
    putWord(f, 16, version >= 60 ? enrichWord(live.enrichPercent) : batteryWord(live.batteryV));
    f[18] = char(0x55);
    f[19] = char(0x55);
    return f;
}

QByteArray Engine::take(int maxBytes, qint64 nowMs) {
    while (noiseStarted_ && out_.size() < maxBytes) {
        // A linear congruential step; a seed divisible by 16 gives the E1 reply code, and 55 is
        // turned into 54 so markers never appear.
        noiseSeed_ = noiseSeed_ * 1103515245u + 12345u;
        int b = int(noiseSeed_ >> 16) & 0xFF;
        if (noiseSeed_ % 16 == 0)
            b = 0xE1;
        out_.append(char(b == 0x55 ? 0x54 : b));
    }
    // A late answer also holds back the noise already queued.
    if (nowMs < answerAt_)
        return {};
    // Frames are built only while the queue holds less than maxBytes, each from the live values of
    // that moment; a large maxBytes makes several at once.
    while (out_.size() < maxBytes && stream_ != Stream::None && nowMs >= quietUntil_) {
        if (model.on)
            runEngineModel();
        QByteArray frame = stream_ == Stream::Long ? longFrame() : shortFrame();
        if (consume(faults.badMarkers))
            frame[19] = char(0x54);
        out_.append(frame);
        frameEnds_.append(outSent_ + out_.size());
        // std::exchange zeroes the fault, so the quiet happens once.
        if (++streamFrames_ == 1 && faults.quietAfterFirstFrameMs > 0)
            quietUntil_ = nowMs + std::exchange(faults.quietAfterFirstFrameMs, 0);
        // Counts down frames after a stop: the stream ends once the count reaches zero, and never
        // at -1.
        if (stopFramesLeft_ != 0 && consume(stopFramesLeft_) && stopFramesLeft_ == 0)
            stream_ = Stream::None;
    }
    // A negative maxBytes gives 0.
    qint64 n = qMin<qint64>(qMax(maxBytes, 0), out_.size());
    if (burstEnd_ > outSent_)
        n = qMax(n, qMin<qint64>(burstEnd_ - outSent_, out_.size()));
    const QByteArray chunk = out_.left(int(n));
    out_.remove(0, int(n));
    outSent_ += n;
    // A frame counts as sent once its last byte has been taken.
    while (!frameEnds_.isEmpty() && frameEnds_.first() <= outSent_) {
        frameEnds_.removeFirst();
        ++framesSent_;
    }
    return chunk;
}

bool Engine::busy() const { return !out_.isEmpty() || stream_ != Stream::None || noiseStarted_; }

// Only new frames wait; bytes already queued still go out.
void Engine::silence(int ms, qint64 nowMs) { quietUntil_ = nowMs + ms; }

// Whole pages only: 18240 bytes give 38.
int Engine::imagePagesReceived() const { return int(image.size()) / PageSize; }

}  // namespace ecusim
