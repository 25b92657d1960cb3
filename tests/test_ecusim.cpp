/*
 * Tests the ecusim engine that stands in for the ECU, first driven directly and then through a
 * pseudo terminal. The anonymous namespace restates the tool's long-frame decoding so the engine's
 * encodings can be checked against it, and setValue maps the same field names onto
 * ecusim::LiveValues. Direct tests call Engine::receive with a time in ms, then take, which
 * returns at most the bytes asked for as of that time; ask pairs the two. The PtySim tests map a
 * port number to the terminal through TempRoot and talk over platform::SerialPort.
 */
#include "link/livedecode.h"
#include "link/shortdecode.h"
#include "platform/serialport.h"
#include "support/temproot.h"
#include "tools/ecusim/engine.h"
#include "tools/ecusim/ptysim.h"
#include <QTest>
#include <algorithm>
#include <cmath>

using ecusim::Engine;
using ecusim::Message;

namespace {

// ---- the tool's decoding, restated here so the encoding is checked against it ----

double roundTo(double x, int decimals) {
    // nearbyint rounds in the current rounding mode, by default to nearest with ties to even;
    // roundTo(1.2207, 3), for example, is nearbyint(1220.7) / 1000 = 1.221.
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(x * scale) / scale;
}
// Little-endian: f[at] is the low byte, so the bytes 34 12 read as 0x1234.
int word(const QByteArray &f, int at) { return quint8(f[at]) + 256 * quint8(f[at + 1]); }

struct Row { int upTo; double a, b; };  // x <= upTo: a - b x
// Rows must be in ascending upTo order, since the first row with x <= upTo is used; for coolant on
// version 2, x = 100 takes the first row, 121.9 - 0.4762 x 100 = 74.28. An x above the last row
// gives 0.
double piecewise(const std::vector<Row> &rows, int x) {
    for (const Row &r : rows)
        if (x <= r.upTo)
            return r.a - r.b * x;
    return 0;
}
// Versions 0 and 1 have their own tables; every other version code uses the two-row one.
double coolant(int x, int version) {
    if (version == 0)
        return piecewise({{132, 193, 0.941}, {171, 153, 0.632}, {216, 143, 0.568}, {240, 198, 0.826}, {255, 320, 1.33}}, x);
    if (version == 1)
        return piecewise({{56, 204, 1.7357}, {99, 141.4, 0.621}, {194, 124.7, 0.453}, {217, 145.3, 0.559},
                          {235, 181.2, 0.728}, {244, 286.4, 1.175}, {255, 480, 1.966}}, x);
    return piecewise({{171, 121.9, 0.4762}, {255, 145.85, 0.6154}}, x);
}
// Codes below 2 share the four-row table, and all others use the two-row one.
double gasTemp(int x, int version) {
    if (version < 2)
        return piecewise({{131, 127.7, 0.5432}, {207, 113.2, 0.433}, {247, 196.86, 0.8375}, {255, 299, 1.25}}, x);
    return piecewise({{154, 115.68, 0.617284}, {255, 183.16, 1.052632}}, x);
}

// One decoded value of a long frame, by name.
double decode(const QByteArray &f, const QString &field, int version) {
    if (field == QLatin1String("rpm")) {
        // The period word at bytes 4..5 is divided into 3750000 with integer division, so the
        // result is truncated: period 937 gives 4002 (4002.13). A zero period is read as 3750.
        int period = word(f, 4);
        return 3750000 / (period == 0 ? 3750 : period);
    }
    // Petrol 1 lies at byte 2 and the other seven times at bytes 22 to 34, in the order of the
    // names; each is the word over 2000, so 6500 gives 3.25 ms.
    static const QStringList times{"petrol1", "gas1", "petrol2", "gas2", "petrol3", "gas3", "petrol4", "gas4"};
    static const int timeAt[] = {2, 22, 24, 26, 28, 30, 32, 34};
    if (times.contains(field))
        return roundTo(word(f, timeAt[times.indexOf(field)]) / 2000.0, 2);
    if (field == QLatin1String("map"))
        return roundTo((16.0 * quint8(f[7]) + quint8(f[6]) / 16.0) / 1.68 + 100, 0);
    if (field == QLatin1String("p1"))
        return roundTo(word(f, 12) / 1.692, 0);
    if (field == QLatin1String("coolant"))
        return roundTo(coolant(quint8(f[11]), version), 1);
    if (field == QLatin1String("gastemp"))
        return roundTo(gasTemp(quint8(f[20]), version), 1);
    if (field == QLatin1String("battery"))
        return roundTo((16.0 * quint8(f[17]) + std::nearbyint(quint8(f[16]) / 16.0)) * 0.004468, 2);
    if (field == QLatin1String("enrich"))
        return roundTo(word(f, 16) / 32768.0 * 100, 0) - 100;
    if (field == QLatin1String("fuellevel"))
        return roundTo((quint8(f[21]) - 128) / 24.0, 2);
    return NAN;
}

// The names match decode's, so a row's field sets and reads the same value; an unknown name sets
// nothing.
void setValue(ecusim::LiveValues &v, const QString &field, double value) {
    static const QStringList petrol{"petrol1", "petrol2", "petrol3", "petrol4"};
    static const QStringList gas{"gas1", "gas2", "gas3", "gas4"};
    if (field == QLatin1String("rpm")) v.rpm = value;
    else if (petrol.contains(field)) v.petrolMs[petrol.indexOf(field)] = value;
    else if (gas.contains(field)) v.gasMs[gas.indexOf(field)] = value;
    else if (field == QLatin1String("map")) v.mapMbar = value;
    else if (field == QLatin1String("p1")) v.p1Mbar = value;
    else if (field == QLatin1String("coolant")) v.coolantC = value;
    else if (field == QLatin1String("gastemp")) v.gasTempC = value;
    else if (field == QLatin1String("battery")) v.batteryV = value;
    else if (field == QLatin1String("enrich")) v.enrichPercent = value;
    else if (field == QLatin1String("fuellevel")) v.fuelLevelV = value;
}

// ---- driving the engine without a line ----

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
// Only the message's first three entries are sent.
QByteArray bytes(const Message &m) { return bytes({m[0], m[1], m[2]}); }

// Three-byte requests: start and stop of the live stream (long frames), start and stop of the
// calibration stream (short frames), and the two block reads.
constexpr Message LiveStart{0xAA, 0x37, 0x02};
constexpr Message LiveStop{0xAA, 0x37, 0x00};
constexpr Message CalStart{0xAA, 0x4D, 0x02};
constexpr Message CalStop{0xAA, 0x4D, 0x00};
constexpr Message ConfigRead{0xAA, 0x42, 0x02};
constexpr Message DataRead{0xAA, 0x58, 0x02};

// Sends a message at time t and takes what the engine answers at once.
QByteArray ask(Engine &e, const Message &m, int maxBytes = 100000, qint64 t = 0) {
    // Both calls use time t, so only what the engine has ready by t comes back; the large default
    // maxBytes takes all of it.
    e.receive(bytes(m), t);
    return e.take(maxBytes, t);
}

// Distinct configuration bytes and data words, so block replies can be checked position by
// position.
Engine configuredEngine() {
    Engine e;
    for (int i = 0; i < Engine::ConfigSize; ++i)
        e.config[i] = (i * 7 + 3) % 256;
    for (int i = 0; i < Engine::DataWords; ++i)
        e.data[i] = 1000 + 257 * i;
    return e;
}

}  // namespace

class TestEcusim : public QObject {
    Q_OBJECT
private slots:
    // Every live value goes into the long frame so that the tool's decoding gives it
    // back, or the nearest value the raw scale can carry.
    void liveValuesRoundTrip_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("version");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("decoded");
        struct Case { const char *name; const char *field; int version; double value, decoded; };
        // Where the raw scale cannot carry a value, the row expects the nearest it can: for 4000
        // rpm, period 937 reads 4002 and 938 reads 3997, so 4002 is expected.
        const Case cases[] = {
            {"rpm idle", "rpm", 2, 800, 800},
            {"rpm 1936 still exact", "rpm", 2, 1936, 1936},
            {"rpm 4000 nearest period", "rpm", 2, 4000, 4002},
            {"rpm 0 is engine off", "rpm", 2, 0, 75},
            {"petrol 1", "petrol1", 2, 3.25, 3.25},
            {"petrol 4", "petrol4", 2, 12.07, 12.07},
            {"gas 1", "gas1", 2, 0.01, 0.01},
            {"gas 2", "gas2", 2, 4.5, 4.5},
            {"gas 3", "gas3", 2, 25.5, 25.5},
            {"gas 4", "gas4", 2, 0, 0},
            {"petrol 2", "petrol2", 2, 6.66, 6.66},
            {"petrol 3", "petrol3", 2, 2.01, 2.01},
            {"map low end", "map", 2, 100, 100},
            {"map idle", "map", 2, 347, 347},
            {"map atmosphere", "map", 2, 1013, 1013},
            {"map top", "map", 2, 2538, 2538},
            {"p1", "p1", 2, 1250, 1250},
            {"p1 high", "p1", 2, 3999, 3999},
            {"coolant v0 below the break", "coolant", 0, 68.8, 68.8},
            {"coolant v0 above the break", "coolant", 0, 68.9, 68.9},
            {"coolant v0 nearest", "coolant", 0, 90, 90.4},
            {"coolant v1 nearest", "coolant", 1, 80, 79.9},
            {"coolant v2 171", "coolant", 2, 40.5, 40.5},
            {"coolant v2 172", "coolant", 2, 40, 40},
            {"coolant v2 hot", "coolant", 2, 80, 80},
            {"gas temp v0 second row", "gastemp", 0, 56, 56},
            {"gas temp v2 nearest", "gastemp", 2, 30, 29.9},
            {"battery", "battery", 2, 13.8, 13.8},
            {"battery odd", "battery", 59, 12.34, 12.34},
            {"battery top", "battery", 2, 25, 18.3},
            {"enrichment zero", "enrich", 60, 0, 0},
            {"enrichment up", "enrich", 62, 15, 15},
            {"enrichment down", "enrich", 70, -20, -20},
            {"fuel level", "fuellevel", 2, 2.5, 2.5},
            {"fuel level nearest", "fuellevel", 2, 0.3, 0.29},
        };
        for (const Case &c : cases)
            QTest::newRow(c.name) << QString::fromLatin1(c.field) << c.version << c.value << c.decoded;
    }
    void liveValuesRoundTrip() {
        QFETCH(QString, field);
        QFETCH(int, version);
        QFETCH(double, value);
        QFETCH(double, decoded);
        Engine e;
        e.setVersionCode(version);
        setValue(e.live, field, value);
        // The frame is rebuilt from the current live values, so setting one field and then reading
        // the frame is enough.
        const QByteArray frame = e.longFrame();
        QCOMPARE(frame.size(), 40);
        // decode gets the engine's version, since coolant, gas temperature and the bytes 16..17
        // field depend on it.
        QCOMPARE(decode(frame, field, version), decoded);
    }

    // Over each scale's documented range every value a page shows comes back exactly.
    void encodingsAreExactOverTheirRanges() {
        // Version 2 for the battery; enrichment is checked only after switching to 60, where bytes
        // 16 and 17 carry it instead.
        Engine e;
        e.setVersionCode(2);
        const auto check = [&](const char *field, double from, double to, double step) {
            // Half a step of slack on the bound keeps floating-point accumulation from skipping
            // the last value, and rounding each v to two decimals keeps the drift out of the
            // compared value.
            for (double v = from; v <= to + step / 2; v += step) {
                const double value = roundTo(v, 2);
                setValue(e.live, QString::fromLatin1(field), value);
                const double got = decode(e.longFrame(), QString::fromLatin1(field), 2);
                // Returns the first mismatch as text, so QVERIFY2 can name the field and the
                // values.
                if (got != value)
                    return QStringLiteral("%1 %2 decodes as %3").arg(field).arg(value).arg(got);
            }
            return QString();
        };
        // All five ranges are checked up front; the loop then stops at the first field that
        // reported a mismatch.
        for (const QString &fault : {check("rpm", 76, 1935, 1), check("map", 100, 2538, 1),
                                     check("p1", 0, 38000, 1), check("petrol1", 0, 32.76, 0.01),
                                     check("battery", 0, 18.29, 0.01)})
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        e.setVersionCode(60);
        QVERIFY2(check("enrich", -100, 100, 1).isEmpty(), "enrichment");
    }

    // The tool's own decoder reads back what the simulator was told.
    void theToolsDecoderAgrees_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("battery firmware") << 2;
        QTest::newRow("enrichment firmware") << 62;
    }
    void theToolsDecoderAgrees() {
        QFETCH(int, version);
        Engine e;
        e.setVersionCode(version);
        e.live.rpm = 2350;
        e.live.petrolMs = {4.1, 4.2, 4.3, 4.4};
        e.live.gasMs = {5.01, 5.02, 5.03, 5.04};
        e.live.mapMbar = 612;
        e.live.p1Mbar = 1811;
        e.live.coolantC = 40.5;
        e.live.gasTempC = 56;
        e.live.batteryV = 12.34;
        e.live.enrichPercent = 12;
        // fuelState 0 leaves bit 5 clear and 0x0086 has bit 7 set; the last two compares read
        // these bits back.
        e.live.fuelState = 0x00;
        e.live.ecuState = 0x0086;
        LiveFrame frame;
        const QByteArray bytes = e.longFrame();
        for (int i = 0; i < 40; ++i)
            frame.bytes[i] = quint8(bytes[i]);
        LiveDecodeInputs in;
        // The decoder gets the same version, so it reads bytes 16 and 17 as battery below 60 and
        // as enrichment from 60, as the compares below expect.
        in.VersionCode = version;
        in.FuelLevelPageVisible = true;
        LiveValues v;
        decodeLongFrame(frame, in, v);
        QCOMPARE(v.EngineRpm, 2351.f);  // the nearest speed a period gives
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(v.PetrolTimes[k], float(e.live.petrolMs[k]));
            QCOMPARE(v.GasTimes[k], float(e.live.gasMs[k]));
        }
        QCOMPARE(v.MapValue, 612.f);
        QCOMPARE(v.GasPressure, 1811.f);
        QCOMPARE(v.CoolantTemp, 40.5f);
        // Compared with the restated decode of the same bytes, so this checks that both decoders
        // agree rather than that 56 survives the scale.
        QCOMPARE(v.GasTemp, float(decode(bytes, QStringLiteral("gastemp"), version)));
        if (version < 60)
            QCOMPARE(v.BatteryVoltage, 12.34f);
        else
            QCOMPARE(v.EcuEnrichPercent, 12.f);
        // The fuel level is left at the engine's default, which reads 2.5 V.
        QCOMPARE(v.FuelLevelVolts, 2.5f);
        QCOMPARE(v.EcuStateBits[7], 1);
        QCOMPARE(v.FuelStateBits[5], 0);
    }

    void frameLayoutAndBits() {
        Engine e;
        e.live.fuelState = 0xA5;
        e.live.ecuState = 0x8086;
        e.live.resetCause = 0x1234;
        e.live.indicators = 0x5A;
        QByteArray f = e.longFrame();
        // Fixed layout: byte 0 is 0xE1, byte 1 the fuel state, bytes 8..9 the reset cause, byte 10
        // zero (29 when extended), bytes 18 and 19 0x55, bytes 36..37 the ECU state and byte 38
        // the indicators; the short frame is the first 20 bytes.
        QCOMPARE(quint8(f[0]), 0xE1);
        QCOMPARE(quint8(f[1]), 0xA5);
        QCOMPARE(word(f, 8), 0x1234);
        QCOMPARE(quint8(f[10]), 0);
        QCOMPARE(quint8(f[18]), 0x55);
        QCOMPARE(quint8(f[19]), 0x55);
        QCOMPARE(word(f, 36), 0x8086);
        QCOMPARE(quint8(f[38]), 0x5A);
        QCOMPARE(e.shortFrame(), f.left(20));
        e.extended = true;
        QCOMPARE(quint8(e.longFrame()[10]), 29);
    }

    void blockReadsAnswerEchoCodeAndPayload() {
        Engine e = configuredEngine();
        // A block reply is the three request bytes echoed, one code byte (0xFC for configuration,
        // 0xFB for data), then the payload: 75 bytes, or 22 or 50 little-endian words, so 3 + 1 +
        // 44 or 3 + 1 + 100 bytes for data.
        QByteArray expected = bytes(ConfigRead) + bytes({0xFC});
        for (int b : e.config)
            expected.append(char(b));
        QCOMPARE(ask(e, ConfigRead), expected);

        for (bool extended : {false, true}) {
            e.extended = extended;
            const QByteArray reply = ask(e, DataRead);
            const int words = extended ? 50 : 22;
            QCOMPARE(reply.size(), 3 + 1 + 2 * words);
            QCOMPARE(reply.left(4), bytes(DataRead) + bytes({0xFB}));
            for (int i = 0; i < words; ++i)
                QCOMPARE(word(reply, 4 + 2 * i), e.data[i]);
        }
    }

    void blockWritesKeepVersionAndFaultWords() {
        Engine e = configuredEngine();
        e.setVersionCode(41);
        // The 90-byte write frame: byte 0 is 0xFC, positions 0..3 go to bytes 3 and 5..7,
        // positions 4..14 to every other byte from 8 to 28, and positions 15..74 to bytes 30..89.
        QByteArray frame(90, '\0');
        frame[0] = char(0xFC);
        std::array<int, 75> sent;
        for (int n = 0; n < 75; ++n)
            sent[n] = (200 - n) % 256;
        frame[3] = char(sent[0]);
        for (int n = 1; n <= 3; ++n)
            frame[4 + n] = char(sent[n]);
        for (int n = 4; n <= 14; ++n)
            frame[8 + 2 * (n - 4)] = char(sent[n]);
        for (int n = 15; n <= 74; ++n)
            frame[15 + n] = char(sent[n]);
        // The request, then the frame in two pieces at 250 and 300 ms, which the engine must join
        // into one write.
        e.receive(bytes({0x46, 0x42, 0x02}), 0);
        e.receive(frame.left(2), 250);
        e.receive(frame.mid(2), 300);
        QCOMPARE(e.config, sent);

        const auto before = e.data;
        QByteArray words;
        for (int i = 0; i < 22; ++i)
            words += bytes({i, 0x80 + i});
        e.receive(bytes({0x46, 0x58, 0x02}), 1000);
        e.receive(words, 1250);
        for (int i = 0; i < 50; ++i) {
            // Words 7..10, 14 and everything from 22 on keep their values; the 22-word write sets
            // the rest.
            const bool own = (i >= 7 && i <= 10) || i == 14 || i >= 22;
            QCOMPARE(e.data[i], own ? before[i] : 256 * (0x80 + i) + i);
        }
        QCOMPARE(e.versionCode(), 41);
        // The payload is not taken for messages.
        QCOMPARE(e.log.size(), 2);
    }

    void typeImageLoadAndReadback() {
        Engine e;
        QByteArray image;
        // The i / 480 term adds the page number, so equal offsets in different pages carry
        // different bytes.
        for (int i = 0; i < Engine::ImageSize; ++i)
            image.append(char((i * 31 + i / 480) % 256));
        // A3 A3 A3 starts the load; 480-byte pages then follow 650 ms apart, 38 of them filling
        // the image, and the page count rises by one with each.
        e.receive(bytes({0xA3, 0xA3, 0xA3}), 0);
        qint64 t = 2000;
        for (int page = 0; page < 38; ++page, t += 650) {
            e.receive(image.mid(page * 480, 480), t);
            QCOMPARE(e.imagePagesReceived(), page + 1);
        }
        QCOMPARE(e.image, image);
        e.receive(bytes({0xE9, 0xE9, 0xE9}), t);
        // E9 E9 E9 after the last page is logged as an ordinary message.
        QCOMPARE(e.log.last().text(), QStringLiteral("E9 E9 E9"));

        QByteArray back = ask(e, {0x3F, 0x3F, 0x3F}, 1 << 20, t);
        QCOMPARE(back, bytes({0x3F, 0x3F, 0x3F}) + image);

        // At line speed by default; the faults: one burst, and a wrong last byte.
        e.receive(bytes({0x3F, 0x3F, 0x3F}), t);
        QCOMPARE(e.take(10, t).size(), 10);
        // With readbackBurst, a take that asks for one byte still gets the whole reply;
        // readbackLastByteDiffers alters only the final byte.
        e.faults.readbackBurst = true;
        e.faults.readbackLastByteDiffers = true;
        back = ask(e, {0x3F, 0x3F, 0x3F}, 1, t);
        QCOMPARE(back.size(), 3 + Engine::ImageSize);
        QCOMPARE(back.left(back.size() - 1), bytes({0x3F, 0x3F, 0x3F}) + image.left(Engine::ImageSize - 1));
        QVERIFY(back.back() != image.back());
    }

    void aLoadThatStopsPartWayLeavesTheLineUsable() {
        Engine e;
        e.receive(bytes({0xA3, 0xA3, 0xA3}), 0);
        // 1000 bytes fill two 480-byte pages and leave 40 over; by 20000 ms the engine answers an
        // ordinary request again despite the unfinished page.
        e.receive(QByteArray(1000, 'x'), 2000);
        QCOMPARE(e.imagePagesReceived(), 2);
        // A take of four bytes stops after the echo and the code byte.
        QCOMPARE(ask(e, ConfigRead, 4, 20000), bytes(ConfigRead) + bytes({0xFC}));
    }

    void staleBytesOfAMessageAreDropped() {
        Engine e;
        // A lone byte, then a whole message a second later: the lone byte is dropped rather than
        // taken as the start of the message, which is logged at 1000 ms.
        e.receive(bytes({0x16}), 0);
        e.receive(bytes({0x21, 0x21, 0x0A}), 1000);
        QCOMPARE(e.log.size(), 1);
        QCOMPARE(e.log[0].text(), QStringLiteral("21 21 0A"));
        QCOMPARE(e.log[0].ms, 1000);
    }

    void streamsRunUntilStoppedAndLogFrameIndices() {
        Engine e;
        // Exactly 3 + 40 bytes takes the echo and one long frame, so one frame has been sent.
        QByteArray out = ask(e, LiveStart, 3 + 40);
        QCOMPARE(out, bytes(LiveStart) + e.longFrame());
        QCOMPARE(e.framesSent(), 1);
        // Sent after one frame, this command is logged with index 0: indices count from 0 and name
        // the last frame sent before it, and the start request, heard before any frame, has -1.
        e.receive(bytes({0x16, 0x16, 0x0F}), 50);
        out = e.take(40, 60);
        QCOMPARE(e.framesSent(), 2);
        e.receive(bytes({0x21, 0x21, 0x0A}), 90);
        // A stop mid-frame: that frame is finished, then the line goes quiet.
        QCOMPARE(e.take(10, 100).size(), 10);
        e.receive(bytes(LiveStop), 110);
        QCOMPARE(e.take(1000, 200).size(), 30);
        QVERIFY(!e.busy());
        QCOMPARE(e.log.size(), 4);
        QCOMPARE(e.log[1].text(), QStringLiteral("16 16 0F"));
        QCOMPARE(e.log[1].frame, 0);
        QCOMPARE(e.log[2].text(), QStringLiteral("21 21 0A"));
        QCOMPARE(e.log[2].frame, e.log[1].frame + 1);
        QCOMPARE(e.log[0].frame, -1);

        // The calibration stream answers with 20-byte short frames; three are taken here.
        out = ask(e, CalStart, 3 + 20 * 3);
        QCOMPARE(out, bytes(CalStart) + e.shortFrame() + e.shortFrame() + e.shortFrame());
    }

    void fuelCommandsMoveTheFuelAndInjectorBits() {
        Engine e;
        e.live.fuelState = 0x20;
        e.live.ecuState = 0x0002;
        // 16 16 01 clears fuel bit 5 (0x20) and sets ECU state bit 7 (0x80); 16 16 0F reverses
        // both.
        ask(e, {0x16, 0x16, 0x01});
        QCOMPARE(e.live.fuelState, 0x00);
        QCOMPARE(e.live.ecuState, 0x0082);
        ask(e, {0x16, 0x16, 0x0F});
        QCOMPARE(e.live.fuelState, 0x20);
        QCOMPARE(e.live.ecuState, 0x0002);
        // Others are only recorded.
        ask(e, {0x4E, 0xD3, 0xE7});
        QCOMPARE(e.live.ecuState, 0x0002);
        QCOMPARE(e.log.size(), 3);
        // One return to petrol lost on the way: logged, not heard; the next is heard.
        ask(e, {0x16, 0x16, 0x01});
        // With messagesLost = 1, the next matching message is logged but has no effect, and later
        // ones act again.
        e.faults.lostMessage = {0x16, 0x16, 0x0F};
        e.faults.messagesLost = 1;
        ask(e, {0x16, 0x16, 0x0F});
        QCOMPARE(e.live.ecuState, 0x0082);
        QCOMPARE(e.log.size(), 5);
        ask(e, {0x16, 0x16, 0x0F});
        QCOMPARE(e.live.ecuState, 0x0002);
    }

    // A fault armed on a message starts once the engine has handled it: what came in
    // the same read after it meets the fault, and the trigger fires once.
    void aFaultStartsWhenAMessageIsHeard() {
        Engine e;
        int fired = 0;
        e.whenHeard({0x16, 0x16, 0x0F}, [&](qint64 nowMs) {
            ++fired;
            e.deafen(1000, nowMs);
        });
        // One read holding 16 16 01, 21 21 05, 16 16 0F and 21 21 00: the trigger on 16 16 0F
        // deafens the engine for 1000 ms, so 21 21 00 is neither logged nor acted on, and channel
        // mode, entered by 05, stays on.
        e.receive(QByteArray::fromHex("16160121210516160F212100"), 0);
        QCOMPARE(e.log.size(), 3);
        QCOMPARE(e.log.last().text(), QStringLiteral("16 16 0F"));
        QCOMPARE(e.live.fuelState, 0x20);
        QVERIFY(e.channels.mode);  // 21 21 00 came after the trigger
        // By 2000 ms the deafness has ended: 16 16 0F is heard and logged again, but the trigger
        // does not fire a second time.
        e.receive(QByteArray::fromHex("16160F"), 2000);
        QCOMPARE(e.log.size(), 4);
        QCOMPARE(fired, 1);
    }

    // The short stream carries the values a test sets, decoded by the tool's own short
    // decoding, until AA 4D 00; a stopped engine's frames read "C.OFF".
    void shortStreamCarriesTheLiveValues() {
        Engine e;
        e.setVersionCode(62);
        e.live.rpm = 840;
        e.live.petrolMs[0] = 2.35;
        e.live.mapMbar = 352;
        e.live.p1Mbar = 1180;
        e.live.coolantC = 80;
        e.live.enrichPercent = 12;
        e.live.fuelState = 0x00;
        // The echo plus two short frames.
        const QByteArray out = ask(e, CalStart, 3 + 2 * 20);
        QCOMPARE(out.left(3), bytes(CalStart));
        const auto decoded = [](const QByteArray &f, LiveValues &v) {
            LiveFrame frame;
            frame.isLong = false;
            for (int i = 0; i < 20; ++i)
                frame.bytes[i] = quint8(f[i]);
            // A frame counts as decoded only when its markers check out and decodeShortFrame
            // succeeds, so a "C.OFF" frame gives false.
            return frame.markersGood() && decodeShortFrame(frame, 62, v);
        };
        LiveValues v;
        QVERIFY(decoded(out.mid(3, 20), v));
        QCOMPARE(v.EngineRpm, 840.f);
        QCOMPARE(v.PetrolTime, 2.35f);
        // Map is compared after rounding, since the short decode need not give exactly 352.
        QCOMPARE(std::nearbyint(v.MapValue), 352.);
        QCOMPARE(v.GasPressure, 1180.f);
        QCOMPARE(v.CoolantTemp, float(decode(out.mid(3, 20), QStringLiteral("coolant"), 62)));
        QCOMPARE(v.EcuEnrichPercent, 12.f);
        QCOMPARE(v.FuelStateBits[5], 0);

        // rpm 0 shows only in frames built from now on; the frame taken at 100 ms carries it.
        e.live.rpm = 0;  // the engine stops: the next frames are "C.OFF"
        const QByteArray stopped = e.take(20, 100);
        QVERIFY(!decoded(stopped, v));
        QCOMPARE(v.Rpm, RpmReading::CutOff);

        e.receive(bytes(CalStop), 150);
        e.take(1000, 200);
        QVERIFY(!e.busy());
        // Three frames in all: two taken with the start and the one at 100 ms; none follow the
        // stop.
        QCOMPARE(e.framesSent(), 3);
    }

    // Channel mode and the cylinder pairs: the selects act in channel mode only, the
    // restores and the mode's end take cylinders back; a cylinder on gas shows as
    // working gas injectors (state bit 7) while the fuel bit stays the engine's.
    void channelCommands_data() {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("onGas");  // cylinders 1..4, "x" on gas
        QTest::addColumn<bool>("mode");
        // After 21 21: 05 enters channel mode; 00 leaves it and puts every cylinder back; 02 and
        // 01 move the pairs 1-4 and 2-3 to gas; 14 and 15 bring them back; 0A brings all back; 03
        // adds cylinder 4; a second 05 keeps the pairs as they are.
        QTest::newRow("enter") << QList<int>{0x05} << "...." << true;
        QTest::newRow("pair 1-4") << QList<int>{0x05, 0x02} << "x..x" << true;
        QTest::newRow("pair 2-3") << QList<int>{0x05, 0x01} << ".xx." << true;
        QTest::newRow("both, 1-4 back") << QList<int>{0x05, 0x02, 0x01, 0x14} << ".xx." << true;
        QTest::newRow("both, 2-3 back") << QList<int>{0x05, 0x02, 0x01, 0x15} << "x..x" << true;
        QTest::newRow("round 1 adds cylinder 4") << QList<int>{0x05, 0x03} << "...x" << true;
        QTest::newRow("restore all") << QList<int>{0x05, 0x02, 0x01, 0x0A} << "...." << true;
        QTest::newRow("leave") << QList<int>{0x05, 0x02, 0x00} << "...." << false;
        QTest::newRow("entered again, the cylinders kept") << QList<int>{0x05, 0x02, 0x05} << "x..x" << true;
        QTest::newRow("select outside channel mode") << QList<int>{0x02} << "...." << false;
    }
    void channelCommands() {
        QFETCH(QList<int>, codes);
        QFETCH(QString, onGas);
        QFETCH(bool, mode);
        Engine e;
        for (int code : codes)
            ask(e, {0x21, 0x21, code});
        QString got;
        for (bool gas : e.channels.gas)
            got += gas ? 'x' : '.';
        QCOMPARE(got, onGas);
        QCOMPARE(e.channels.mode, mode);
        const bool anyOnGas = onGas.contains('x');
        // 0x0082 is 0x0002 with bit 7 added; only the frame shows it, while live.ecuState keeps
        // 0x0002.
        QCOMPARE(word(e.longFrame(), 36), anyOnGas ? 0x0082 : 0x0002);
        QCOMPARE(quint8(e.shortFrame()[1]), 0x20);
        QCOMPARE(e.live.ecuState, 0x0002);  // the engine's own state is unchanged
    }

    // The gas multiplier and offset writes are kept; before any, the data block's words
    // are in force.
    void gasWritesAreKept() {
        Engine e;
        // Before any write the data block holds: 0x4000 = 16384 reads 1.0, and 0xFC18 = 64536
        // signs to -1000, over 2000 that is -0.5 ms.
        e.data[3] = 0x4000;
        e.data[4] = 0xFC18;
        QCOMPARE(e.gasMultiplier(), 1.0);
        QCOMPARE(e.gasOffsetMs(), -0.5);
        // Writes are {low byte, code, high byte}, with 0x2C for the multiplier and 0x63 for the
        // offset: 00 2C 50 gives 0x5000 = 20480, so 1.25; the offset gets 0xB1E0 and then 0x0BB8 =
        // 3000, so 1.5 ms, the later write in force and both counted.
        ask(e, {0x00, 0x2C, 0x50});
        ask(e, {0xE0, 0x63, 0xB1});
        ask(e, {0xB8, 0x63, 0x0B});
        QCOMPARE(e.gasWrites.multiplierWord, 0x5000);
        QCOMPARE(e.gasWrites.offsetWord, 0x0BB8);
        QCOMPARE(e.gasWrites.multiplierCount, 1);
        QCOMPARE(e.gasWrites.offsetCount, 2);
        QCOMPARE(e.gasMultiplier(), 1.25);
        QCOMPARE(e.gasOffsetMs(), 1.5);
        // 0xB1E0 = 45536 signs to -20000, so -10 ms.
        ask(e, {0xE0, 0x63, 0xB1});
        QCOMPARE(e.gasOffsetMs(), -10.0);
        QCOMPARE(e.data[3], 0x4000);  // the data block is written only as a block
        QCOMPARE(e.log.size(), 4);
    }

    // The engine model: the petrol time the car's controller settles at with the pair
    // the tool gave, for the cylinders on gas. The car needs 3.0 ms on petrol; its true
    // pair is 1.3 / 0.5 ms (subtractive) or 1.4 / 0.6 ms (semi, additive).
    void engineModel_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QList<int>>("commands");  // third bytes: 21 21 xx, or 16 16 01 as 0x101
        QTest::addColumn<int>("multiplierWord");
        QTest::addColumn<int>("offsetWord");
        QTest::addColumn<double>("petrol");
        QTest::addColumn<double>("gas1");
        const QList<int> allOnGas{0x101};
        QTest::newRow("model off: the times as set") << 62 << false << allOnGas << 16384 << 0 << 3.2 << 0.0;
        QTest::newRow("on petrol") << 62 << true << QList<int>{} << 16384 << 0 << 3.0 << 0.0;
        QTest::newRow("all on gas, pair 1 / 0") << 62 << true << allOnGas << 16384 << 0 << 3.25 << 3.25;
        // (3.0 - 0.5 x 0.5) / (0.5 / 1.3 + 0.5) = 3.1087
        QTest::newRow("cylinders 1 and 4 on gas") << 62 << true << QList<int>{0x05, 0x02} << 16384 << 0 << 3.11 << 3.11;
        // 21299 / 16384 = 1.29999 and 1000 / 2000 = 0.5 ms make the car's true pair, so the
        // controller settles back at 3.0; the semi pair 22938 / 16384 = 1.40002 with 1200 / 2000 =
        // 0.6 ms does the same.
        QTest::newRow("the true pair") << 62 << true << allOnGas << 21299 << 1000 << 3.0 << 3.25;
        // With only 2-3 on gas, cylinder 1 stays on petrol and its gas time reads 0.
        QTest::newRow("the true pair, half on gas") << 62 << true << QList<int>{0x05, 0x01} << 21299 << 1000 << 3.0 << 0.0;
        QTest::newRow("semi, pair 1 / 0") << 65 << true << allOnGas << 16384 << 0 << 5.04 << 5.04;
        QTest::newRow("semi, the true pair") << 65 << true << allOnGas << 22938 << 1200 << 3.0 << 5.04;
        // Zero words deliver no gas, and the petrol time runs up to 32.0 ms.
        QTest::newRow("no gas delivered: the controller's end") << 62 << true << allOnGas << 0 << 0 << 32.0 << 0.0;
    }
    void engineModel() {
        QFETCH(int, version);
        QFETCH(bool, on);
        QFETCH(QList<int>, commands);
        QFETCH(int, multiplierWord);
        QFETCH(int, offsetWord);
        QFETCH(double, petrol);
        QFETCH(double, gas1);
        Engine e;
        e.setVersionCode(version);
        // Model fields: on, the car's petrol need, the true multiplier and offset, and the jitter;
        // version 65 takes the semi pair.
        e.model = {on, 3.0, version == 65 ? 1.4 : 1.3, version == 65 ? 0.6 : 0.5, 0.0};
        // The pair goes in as the tool sends it, {low, 0x2C, high} and {low, 0x63, high}, before
        // the cylinders are switched.
        ask(e, {multiplierWord & 0xFF, 0x2C, multiplierWord >> 8});
        ask(e, {offsetWord & 0xFF, 0x63, offsetWord >> 8});
        for (const int c : commands)
            ask(e, c == 0x101 ? Message{0x16, 0x16, 0x01} : Message{0x21, 0x21, c});
        // The first long frame after the start carries the settled times.
        const QByteArray frame = ask(e, LiveStart, 3 + 40).mid(3);
        QCOMPARE(decode(frame, QStringLiteral("petrol1"), version), petrol);
        QCOMPARE(decode(frame, QStringLiteral("gas1"), version), gas1);
    }

    // The controller's jitter: a little, around the settled time, the same run after run.
    void engineModelJitters() {
        const auto petrolTimes = [] {
            Engine e;
            e.setVersionCode(62);
            e.model = {true, 3.0, 1.3, 0.5, 0.02};
            ask(e, CalStart, 3);
            QList<double> times;
            for (int i = 0; i < 200; ++i)
                times << word(e.take(20, 0), 2) / 2000.0;
            return times;
        };
        const QList<double> times = petrolTimes();
        double sum = 0;
        for (const double t : times) {
            // 0.0205 is the 0.02 jitter plus 0.0005 ms, one count of the time word.
            QVERIFY2(std::fabs(t - 3.0) <= 0.0205, qPrintable(QString::number(t)));
            sum += t;
        }
        // A mean within 0.005 of 3.0 shows the jitter centres on the settled time; a maximum above
        // 3.01 shows it is really there.
        QVERIFY(std::fabs(sum / times.size() - 3.0) < 0.005);
        QVERIFY(*std::max_element(times.begin(), times.end()) > 3.01);
        // A fresh engine gives the same 200 times, so the jitter depends on nothing carried
        // between engines.
        QCOMPARE(petrolTimes(), times);
    }

    void injectionTypeQueryGetsTheConfiguredAnswer() {
        Engine e;
        e.injectionAnswer = {1, 2, 3, 0x0F, 5, 6, 7};
        // The answer is the configured bytes alone, with no echo of the request ahead of them.
        QCOMPARE(ask(e, {0x29, 0x79, 0x1F}), bytes({1, 2, 3, 0x0F, 5, 6, 7}));
    }

    void faultsOnDemand() {
        Engine e = configuredEngine();
        // badMarkers = 1 spoils only marker byte 19 of the first frame (0x54, not 0x55); the
        // second frame is whole.
        e.faults.badMarkers = 1;
        QByteArray out = ask(e, LiveStart, 3 + 80);
        QCOMPARE(quint8(out[3 + 19]), 0x54);
        QCOMPARE(quint8(out[3 + 40 + 19]), 0x55);
        // The stream is stopped and drained before the next fault, so its frames do not mix with
        // the replies below.
        e.receive(bytes(LiveStop), 0);
        e.take(1000, 0);

        // noReply = 1 leaves one request unanswered; the next is answered and is taken here only
        // up to the echo and code byte.
        e.faults.noReply = 1;
        QCOMPARE(ask(e, ConfigRead), QByteArray());
        QCOMPARE(ask(e, ConfigRead, 4), bytes(ConfigRead) + bytes({0xFC}));

        // With differingSecondCopy the reads alternate: the second differs from the first only in
        // its last word, and the third equals the first.
        e.faults.differingSecondCopy = true;
        const QByteArray first = ask(e, DataRead), second = ask(e, DataRead), third = ask(e, DataRead);
        QCOMPARE(first, third);
        QVERIFY(first != second);
        QCOMPARE(first.left(first.size() - 2), second.left(second.size() - 2));

        // In bootloader mode a live start gets the echo, 0xFF and 39 more bytes, 43 in all, and no
        // stream follows.
        e.faults.bootloader = 1;
        out = ask(e, LiveStart);
        QCOMPARE(out.size(), 43);
        QCOMPARE(out.left(4), bytes(LiveStart) + bytes({0xFF}));
        QVERIFY(!e.busy());

        // With framesAfterStop = 2, two whole frames, 80 bytes, still come after the stop.
        e.faults.framesAfterStop = 2;
        ask(e, LiveStart, 43);
        e.receive(bytes(LiveStop), 0);
        QCOMPARE(e.take(1000, 0).size(), 80);
        QVERIFY(!e.busy());
        e.faults.framesAfterStop = 0;

        // A stop lost on the way: logged, and the stream runs on until the next one.
        e.faults.stopsLost = 1;
        ask(e, LiveStart, 43);
        // The log is cleared so the single entry that follows is the lost stop itself.
        e.log.clear();
        e.receive(bytes(LiveStop), 0);
        QVERIFY(e.busy());
        QCOMPARE(e.log.size(), 1);
        e.receive(bytes(LiveStop), 0);
        e.take(1000, 0);
        QVERIFY(!e.busy());

        ask(e, LiveStart, 43, 1000);
        // silence(2500, 1000): nothing leaves the engine from 1000 to 3500 ms, though the stream
        // stays busy; at 3500 a whole frame comes.
        e.silence(2500, 1000);
        QCOMPARE(e.take(1000, 3400).size(), 0);
        QVERIFY(e.busy());
        QCOMPARE(e.take(40, 3500), e.longFrame());
        e.receive(bytes(LiveStop), 3500);
        e.take(1000, 3500);

        // A late ECU: the answer 300 ms after the request, a repeat meanwhile not later.
        e.faults.lateMs = 300;
        QCOMPARE(ask(e, DataRead, 100000, 5000), QByteArray());
        QCOMPARE(ask(e, DataRead, 100000, 5200), QByteArray());
        // 5300 is the first request's time plus 300; the take of four stops after the echo and the
        // code byte.
        QCOMPARE(e.take(4, 5300), bytes(DataRead) + bytes({0xFB}));
    }

    // One request and its answer through the tool's own port over a real terminal.
    void serialPortRoundTripOverAPseudoTerminal() {
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY2(sim.isOpen(), qPrintable(sim.errorString()));
        for (int i = 0; i < Engine::ConfigSize; ++i)
            sim.engine().config[i] = 255 - i;
        // Port number 3 now opens the terminal's slave side, so the tool's SerialPort talks to the
        // simulator unchanged.
        root.mapPorts({{3, sim.slavePath()}});

        platform::SerialPort port;
        QVERIFY(port.open(3));
        for (int b : ConfigRead)
            port.writeByte(b);
        // Returns once the simulator has heard the request.
        QVERIFY(sim.waitForCommand(ConfigRead));
        // 79 bytes is the whole reply: 3 echoed, 1 code byte and 75 configuration bytes.
        QVERIFY(sim.waitUntil([&] { return port.bytesWaiting() >= 79; }));
        QByteArray got;
        while (port.bytesWaiting() > 0)
            got.append(char(port.readByte()));
        QByteArray expected = bytes(ConfigRead) + bytes({0xFC});
        for (int b : sim.engine().config)
            expected.append(char(b));
        QCOMPARE(got, expected);
    }

    // A whole type image down the terminal and back up in one burst.
    void typeImageThroughTheTerminal() {
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY(sim.isOpen());
        root.mapPorts({{1, sim.slavePath()}});
        platform::SerialPort port;
        QVERIFY(port.open(1));
        QByteArray image;
        for (int i = 0; i < Engine::ImageSize; ++i)
            image.append(char((i * 13 + 7) % 256));
        for (int b : {0xA3, 0xA3, 0xA3})
            port.writeByte(b);
        for (char c : image)
            port.writeByte(quint8(c));
        // The image goes out as one continuous write, not page by page with pauses, and must still
        // make 38 pages.
        QVERIFY(sim.waitUntil([&] { return sim.engine().imagePagesReceived() == 38; }));
        QCOMPARE(sim.engine().image, image);

        sim.engine().faults.readbackBurst = true;
        for (int b : {0x3F, 0x3F, 0x3F})
            port.writeByte(b);
        QVERIFY(sim.waitUntil([&] { return port.bytesWaiting() >= 3 + Engine::ImageSize; }));
        QByteArray back;
        while (port.bytesWaiting() > 0)
            back.append(char(port.readByte()));
        // The burst readback is the echo of 3F 3F 3F followed by the image, byte for byte as it
        // went down.
        QCOMPARE(back, QByteArray("\x3F\x3F\x3F") + image);
    }

    // A line that delivers in bursts: the frames come several at a time, and every one
    // the engine sent arrives whole.
    void aBurstyLineHandsOnSeveralFramesAtOnce() {
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY(sim.isOpen());
        // Output is held back and released every 300 ms, so the handler finds several 40-byte
        // frames waiting at once.
        sim.setBurstMs(300);
        root.mapPorts({{5, sim.slavePath()}});
        platform::SerialPort port;
        QVERIFY(port.open(5));
        QByteArray got;
        int mostAtOnce = 0;
        port.setReceiveHandler([&] {
            // Counts the whole frames waiting when the handler runs, before draining them.
            mostAtOnce = std::max(mostAtOnce, port.bytesWaiting() / 40);
            while (port.bytesWaiting() > 0)
                got.append(char(port.readByte()));
        });
        for (int b : LiveStart)
            port.writeByte(b);
        QVERIFY(sim.waitUntil([&] { return sim.engine().framesSent() >= 20; }));
        for (int b : LiveStop)
            port.writeByte(b);
        QVERIFY(sim.waitUntil([&] { return !sim.engine().busy(); }));
        // All bytes must arrive once the engine stops: the start echo plus 40 per frame sent, so
        // no frame was lost or cut at a burst edge.
        QVERIFY(sim.waitUntil([&] { return got.size() >= 3 + 40 * sim.engine().framesSent(); }));
        QCOMPARE(got.size(), 3 + 40 * sim.engine().framesSent());
        QVERIFY2(mostAtOnce >= 3, qPrintable(QString::number(mostAtOnce)));
    }

    // An echoing line: the adapter's echo of a request comes first, then the ECU's own
    // echo and its answer. The echo is the adapter's, so a cut ECU still has it come
    // back, while a send side that failed puts nothing on the line to come back.
    void anEchoingLineReturnsARequestAheadOfItsAnswer_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("echoed");
        QTest::addColumn<bool>("answered");
        QTest::newRow("a good line") << "" << true << true;
        QTest::newRow("the ECU cut from the line") << "cut" << true << false;
        QTest::newRow("the send side failed") << "deaf" << false << false;
    }
    void anEchoingLineReturnsARequestAheadOfItsAnswer() {
        QFETCH(QString, fault);
        QFETCH(bool, echoed);
        QFETCH(bool, answered);
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY(sim.isOpen());
        for (int i = 0; i < Engine::DataWords; ++i)
            sim.engine().data[i] = 1000 + 257 * i;
        // With echo on, the adapter returns each byte the tool sends, ahead of anything the engine
        // answers.
        sim.setEcho(true);
        if (fault == QLatin1String("cut"))
            sim.engine().cut(60000, sim.nowMs());
        else if (fault == QLatin1String("deaf"))
            sim.engine().deafen(60000, sim.nowMs());
        root.mapPorts({{4, sim.slavePath()}});
        platform::SerialPort port;
        QVERIFY(port.open(4));
        QByteArray got;
        port.setReceiveHandler([&] {
            while (port.bytesWaiting() > 0)
                got.append(char(port.readByte()));
        });
        for (int b : DataRead)
            port.writeByte(b);
        QByteArray expected;
        if (echoed)
            expected += bytes(DataRead);
        if (answered) {
            expected += bytes(DataRead) + bytes({0xFB});
            // The data reply carries 22 little-endian words.
            for (int i = 0; i < 22; ++i)
                expected += bytes({sim.engine().data[i] & 0xFF, sim.engine().data[i] >> 8});
        }
        // Three bytes from the tool confirm the request went onto the line before the received
        // bytes are judged.
        QVERIFY(sim.waitUntil([&] { return sim.bytesFromTool() == 3 && got.size() >= expected.size(); }));
        QTest::qWait(300);  // nothing more comes
        QCOMPARE(got.toHex(' '), expected.toHex(' '));
    }

    // Over an echoing line, a command sent while a stream runs comes back behind every
    // byte the ECU had sent before it (a frame it splits stays whole around it), and
    // the ECU's output runs on after it: taken out, the frames are whole. The stream's
    // request has the adapter's echo ahead of the ECU's. The same in bursts.
    void anEchoingLineKeepsTheOrderOfTheLine_data() {
        QTest::addColumn<int>("burstMs");
        QTest::newRow("at line speed") << 0;
        QTest::newRow("in bursts") << 100;
    }
    void anEchoingLineKeepsTheOrderOfTheLine() {
        QFETCH(int, burstMs);
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY(sim.isOpen());
        sim.setEcho(true);
        sim.setBurstMs(burstMs);
        root.mapPorts({{4, sim.slavePath()}});
        platform::SerialPort port;
        QVERIFY(port.open(4));
        QByteArray got;
        port.setReceiveHandler([&] {
            while (port.bytesWaiting() > 0)
                got.append(char(port.readByte()));
        });
        constexpr Message Petrol{0x16, 0x16, 0x0F};
        for (int b : LiveStart)
            port.writeByte(b);
        // 6 + 3 x 40: the start echoed twice (adapter and ECU) and three frames, so the stream is
        // running before the command goes out.
        QVERIFY(sim.waitUntil([&] { return got.size() >= 6 + 3 * 40; }));
        // The command's echo can only come after this point, so the search below starts here.
        const int before = int(got.size());
        for (int b : Petrol)
            port.writeByte(b);
        QVERIFY(sim.waitForCommand(Petrol));
        const int framesAtCommand = sim.engine().framesSent();
        QVERIFY(sim.waitUntil([&] { return sim.engine().framesSent() >= framesAtCommand + 3; }));
        for (int b : LiveStop)
            port.writeByte(b);
        QVERIFY(sim.waitUntil([&] { return !sim.engine().busy(); }));
        const int frames = sim.engine().framesSent();
        // The expected total: both start echoes, 40 per frame, and one 3-byte echo each for the
        // petrol command and the stop.
        QVERIFY(sim.waitUntil([&] { return got.size() >= 6 + 40 * frames + 6; }));
        QTest::qWait(100);
        // After a further 100 ms the count must be exact, so no bytes beyond the expected ones
        // came late.
        QCOMPARE(got.size(), 6 + 40 * frames + 6);

        QCOMPARE(got.left(6), bytes(LiveStart) + bytes(LiveStart));
        const int petrolAt = int(got.indexOf(bytes(Petrol), before));
        QVERIFY2(petrolAt >= before, qPrintable(got.toHex(' ')));
        const int stopAt = int(got.indexOf(bytes(LiveStop), petrolAt + 3));
        QVERIFY2(stopAt > petrolAt, qPrintable(got.toHex(' ')));
        QByteArray stream = got;
        // The stop is removed before the petrol command, and both before the leading six bytes, so
        // each removal leaves the earlier positions valid.
        stream.remove(stopAt, 3);
        stream.remove(petrolAt, 3);
        stream.remove(0, 6);
        QCOMPARE(stream.size(), 40 * frames);
        for (int f = 0; f < frames; ++f) {
            const QByteArray frame = stream.mid(40 * f, 40);
            // Every frame must equal the engine's current long frame, so a frame torn by an echo
            // fails the compare.
            QVERIFY2(frame == sim.engine().longFrame(),
                     qPrintable(QStringLiteral("frame %1: %2").arg(f).arg(QString::fromLatin1(frame.toHex(' ')))));
        }
    }

    // Cut from the line: nothing the tool sends is heard and nothing the ECU sends
    // arrives, while its stream runs on; afterwards its frames arrive again, and it hears.
    void cutFromTheLineBothWays() {
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY(sim.isOpen());
        root.mapPorts({{6, sim.slavePath()}});
        platform::SerialPort port;
        QVERIFY(port.open(6));
        for (int b : LiveStart)
            port.writeByte(b);
        QVERIFY(sim.waitUntil([&] { return sim.engine().framesSent() >= 2; }));
        // Cuts the line both ways for 3000 ms, counted on the simulator's clock.
        sim.engine().cut(3000, sim.nowMs());
        QVERIFY(sim.engine().isCut(sim.nowMs()));
        // The short wait and clearInput drop bytes already in flight when the cut began, so the
        // zero check below covers only the cut.
        QTest::qWait(50);
        port.clearInput();
        const int framesAtCut = sim.engine().framesSent();
        for (int b : LiveStop)
            port.writeByte(b);
        for (int b : {0x16, 0x16, 0x01})
            port.writeByte(b);
        // Five more frames sent while nothing arrives, with the stop and 16 16 01 unheard, show
        // that the stream runs on behind the cut.
        QVERIFY(sim.waitUntil([&] { return sim.engine().framesSent() >= framesAtCut + 5; }));
        QVERIFY((sim.engine().live.fuelState & 0x20) != 0);  // still on petrol
        QVERIFY(sim.engine().isCut(sim.nowMs()));
        QCOMPARE(port.bytesWaiting(), 0);
        QCOMPARE(sim.log().size(), 1);  // the stream's request alone
        QVERIFY(sim.engine().busy());

        QVERIFY(sim.waitUntil([&] { return !sim.engine().isCut(sim.nowMs()); }));
        // Once the cut ends, frames reach the port again (80 bytes, two frames), and a stop sent
        // now is heard.
        QVERIFY(sim.waitUntil([&] { return port.bytesWaiting() >= 80; }));
        for (int b : LiveStop)
            port.writeByte(b);
        QVERIFY(sim.waitForCommand(LiveStop));
        QVERIFY(sim.waitUntil([&] { return !sim.engine().busy(); }));
    }

    // The line one way only: the ECU hears nothing the tool sends (nor logs it) while its
    // frames still arrive, its stream and its gas running on; afterwards it hears again.
    void deafWhileItStillSends() {
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY(sim.isOpen());
        root.mapPorts({{6, sim.slavePath()}});
        platform::SerialPort port;
        QVERIFY(port.open(6));
        for (int b : LiveStart)
            port.writeByte(b);
        QVERIFY(sim.waitUntil([&] { return sim.engine().framesSent() >= 2; }));
        // Blocks only the direction from the tool to the ECU, so isCut stays false.
        sim.engine().deafen(3000, sim.nowMs());
        QVERIFY(sim.engine().isDeaf(sim.nowMs()));
        QVERIFY(!sim.engine().isCut(sim.nowMs()));
        port.clearInput();
        for (int b : LiveStop)
            port.writeByte(b);
        for (int b : {0x16, 0x16, 0x01})
            port.writeByte(b);
        // 120 bytes is three frames, arriving while the stop and the petrol command go unheard.
        QVERIFY(sim.waitUntil([&] { return port.bytesWaiting() >= 120; }));  // frames still arrive
        QVERIFY((sim.engine().live.fuelState & 0x20) != 0);  // still on petrol
        QCOMPARE(sim.log().size(), 1);  // the stream's request alone
        QVERIFY(sim.engine().busy());

        QVERIFY(sim.waitUntil([&] { return !sim.engine().isDeaf(sim.nowMs()); }));
        for (int b : LiveStop)
            port.writeByte(b);
        QVERIFY(sim.waitForCommand(LiveStop));
        QVERIFY(sim.waitUntil([&] { return !sim.engine().busy(); }));
    }

    // A live stream through the port's receive handler; a command sent after a frame
    // is logged with that frame's index.
    void commandsAreLoggedAgainstTheFrameTheyFollow() {
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY(sim.isOpen());
        root.mapPorts({{5, sim.slavePath()}});
        platform::SerialPort port;
        QVERIFY(port.open(5));
        int frames = 0, framesAtFirst = 0, framesAtSecond = 0;
        bool echoRead = false, secondSent = false;
        // The handler first drops the 3-byte echo of the start, then reads only whole frames, so
        // frames counts the frames the tool has read.
        port.setReceiveHandler([&] {
            if (!echoRead) {
                if (port.bytesWaiting() < 3)
                    return;
                for (int i = 0; i < 3; ++i)
                    port.readByte();
                echoRead = true;
            }
            if (port.bytesWaiting() < 40)
                return;
            while (port.bytesWaiting() >= 40) {
                for (int i = 0; i < 40; ++i)
                    port.readByte();
                ++frames;
            }
            // Each command right after the frames read so far; the second two frames on
            // (or more, when one event found several frames waiting).
            if (framesAtFirst == 0 && frames >= 2) {
                framesAtFirst = frames;
                for (int b : {0x16, 0x16, 0x0F})
                    port.writeByte(b);
            } else if (framesAtFirst > 0 && frames >= framesAtFirst + 2 && !secondSent) {
                secondSent = true;
                framesAtSecond = frames;
                for (int b : {0x21, 0x21, 0x0A})
                    port.writeByte(b);
            }
        });
        for (int b : LiveStart)
            port.writeByte(b);
        // Hearing the second command means both were sent; only then is the stream stopped.
        QVERIFY(sim.waitForCommand({0x21, 0x21, 0x0A}));
        for (int b : LiveStop)
            port.writeByte(b);
        QVERIFY(sim.waitUntil([&] { return !sim.engine().busy(); }));
        const auto &log = sim.log();
        // Four entries: the start, the two commands and the stop.
        QCOMPARE(log.size(), 4);
        QCOMPARE(log[1].text(), QStringLiteral("16 16 0F"));
        QCOMPARE(log[2].text(), QStringLiteral("21 21 0A"));
        // Each is logged against a frame no earlier than the last one the other side had
        // read when it wrote the command (frame indices count from 0); a command read late
        // is logged against the later frame it followed.
        QVERIFY(log[1].frame >= framesAtFirst - 1);
        QVERIFY(log[2].frame >= framesAtSecond - 1);
        QVERIFY(log[2].frame >= log[1].frame);
    }
};

QTEST_MAIN(TestEcusim)
#include "test_ecusim.moc"
