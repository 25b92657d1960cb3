/*
 * Tests the decoding of one long live frame into shown values, log record, alarms, status bits and
 * graph rows. FrameBuilder makes a frame with valid markers and plausible baseline readings, and
 * each case overwrites only the bytes or words it checks before handing the frame and a
 * LiveDecodeInputs to decodeLongFrame. Most cases decode once into a fresh LiveValues through
 * decodeOnce. Others decode several frames into the same LiveValues, because the decoding carries
 * state from frame to frame: the nozzle ring, the previous fuel state and the logged speed.
 * Data-driven cases pair each test with a _data function whose rows hold worked numbers.
 */
#include "link/livedecode.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include <QTest>
#include <climits>

namespace {

// A long frame with good markers; words are set low byte first.
struct FrameBuilder {
    // The frame under construction; tests take it by value once every override is chained on.
    LiveFrame frame;
    // Sets the marker bytes plus speed, MAP and P1 words so that an unmodified frame decodes
    // without cut-off or pressure alarms; each test then overrides only its own field.
    FrameBuilder() {
        frame.bytes[0] = 0xE1;
        frame.bytes[18] = 0x55;
        frame.bytes[19] = 0x55;
        word(4, 3750);   // 1000 rpm
        word(6, 2688);   // MAP 200 mbar
        word(12, 1692);  // P1 1000 mbar
        // Raw coolant (byte 11) and gas (byte 20) temperature bytes; 100 lies inside both
        // alarm-free ranges in temperatures_data, which are 30..253 for coolant and 20..253 for
        // gas.
        frame.bytes[11] = 100;
        frame.bytes[20] = 100;
    }
    // Splits value into its low and high byte, so 3750 (0x0EA6) puts 0xA6 at lowByte and 0x0E
    // after it. Only the low 16 bits are kept. Returns the builder so calls chain.
    FrameBuilder &word(int lowByte, int value) {
        frame.bytes[lowByte] = value & 0xFF;
        frame.bytes[lowByte + 1] = (value >> 8) & 0xFF;
        return *this;
    }
    // Writes one raw byte, such as the fuel-state byte 1 or the status byte 38.
    FrameBuilder &byte(int index, int value) {
        frame.bytes[index] = value;
        return *this;
    }
};

// Decodes into a default LiveValues, so no ring slots, earlier fuel state or earlier log speed can
// affect the result.
LiveValues decodeOnce(const LiveFrame &frame, const LiveDecodeInputs &in) {
    LiveValues values;
    decodeLongFrame(frame, in, values);
    return values;
}

// The row a channel of the frame is drawn at; NoRow when its box shows no value and its
// trace has a gap.
constexpr int NoRow = INT_MIN;
// INT_MIN lies below every real row in these tests, including the clamped -32768, so a missing row
// can never compare equal to a drawn one.
int rowOf(const LiveValues &values, int channel) { return values.GraphY[channel].value_or(NoRow); }

// The log's speed is a variant: a float is formatted the way the log file writes numbers, text
// such as "C.OFF" is returned as it is, and an empty variant gives "(empty)" so a QCOMPARE failure
// shows the difference.
QString logRpmText(const DataLogRecord &record) {
    if (const auto *number = std::get_if<float>(&record.Rpm))
        return platform::fileNumberText(*number);
    if (const auto *text = std::get_if<QString>(&record.Rpm))
        return *text;
    return QStringLiteral("(empty)");
}

}  // namespace

class TestLiveDecode : public QObject {
    Q_OBJECT
private slots:
    // Word 4 holds the period, and the rows imply speed = 3750000 / period, rounded to whole rpm
    // before any scaling; 1875 gives 2000 rpm, which a multiplier of 2 makes 4000.
    void engineSpeed_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("rpmSignalConnected");
        QTest::addColumn<int>("ecuStateLo");
        QTest::addColumn<double>("multiplier");  // 0: scaling off
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("graphY0");

        QTest::newRow("no pulses read as 1000") << 0 << 0 << 0 << 0.0 << "1000" << "1000" << 258;
        QTest::newRow("50000 cut off") << 50000 << 0 << 0 << 0.0 << "C.OFF" << "C.OFF" << 300;
        QTest::newRow("49343 cut off") << 49343 << 0 << 0 << 0.0 << "C.OFF" << "C.OFF" << 300;
        QTest::newRow("doubled") << 1875 << 0 << 0 << 2.0 << "4000" << "4000" << 122;
        // 3750000 / 3746 rounds to 1001, and its half, 500.5, goes to the even 500; 3738 gives
        // 1003, then 501.5, then 502.
        QTest::newRow("halved, half to even down") << 3746 << 0 << 0 << 0.5 << "500" << "500" << 281;
        QTest::newRow("halved, half to even up") << 3738 << 0 << 0 << 0.5 << "502" << "502" << 281;
        // With the signal marked connected, bit 1 of byte 36 (the low byte of status word B)
        // decides whether the scaled speed is shown or N.C.
        QTest::newRow("signal connected and present") << 1875 << 1 << 0x02 << 2.0 << "4000" << "4000" << 122;
        // Not connected: unscaled, and the log keeps its previous speed.
        QTest::newRow("not connected") << 1875 << 1 << 0x00 << 2.0 << " N.C. " << "850" << 213;
        // Beyond 727583 rpm the height no longer fits 16 bits: it stays at the edge.
        QTest::newRow("period 6 still fits") << 6 << 0 << 0 << 0.0 << "625000" << "625000" << -28106;
        // 3750000 / 5 = 750000 rpm, past the 727583 rpm limit, so its row is held at -32768.
        QTest::newRow("period 5 clamped") << 5 << 0 << 0 << 0.0 << "750000" << "750000" << -32768;
        QTest::newRow("period 1 clamped") << 1 << 0 << 0 << 0.0 << "3750000" << "3750000" << -32768;
    }
    // The log record starts at 850 rpm, so a row where the log keeps its previous speed can be
    // told apart from one that writes a new speed.
    void engineSpeed() {
        QFETCH(int, period);
        QFETCH(int, rpmSignalConnected);
        QFETCH(int, ecuStateLo);
        QFETCH(double, multiplier);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        QFETCH(int, graphY0);

        LiveDecodeInputs in;
        in.RpmSignalConnected = rpmSignalConnected;
        // A multiplier of 0 in the data means scaling is off; the multiplier then becomes 1.0 so
        // the scale is never zero even when inactive.
        in.RpmScaleActive = multiplier != 0.0 ? 1 : 0;
        in.RpmMultiplier = multiplier != 0.0 ? multiplier : 1.0;
        LiveValues values;
        values.LogRecord.Rpm = 850.0f;
        // Byte 36 overwrites only the low byte of the word at 36, which carries the connected
        // flag.
        decodeLongFrame(FrameBuilder().word(4, period).byte(36, ecuStateLo).frame, in, values);
        QCOMPARE(rpmText(values), shown);
        QCOMPARE(logRpmText(values.LogRecord), logged);
        QCOMPARE(rowOf(values, 0), graphY0);
    }

    // On a fresh LiveValues there is no earlier speed for a not-connected reading to keep, so the
    // log's speed variant must stay empty rather than read 0.
    void logSpeedIsEmptyUntilDecoded() {
        LiveDecodeInputs in;
        in.RpmSignalConnected = 1;
        const LiveValues values = decodeOnce(FrameBuilder().frame, in);
        QCOMPARE(values.Rpm, RpmReading::NotConnected);
        QVERIFY(std::holds_alternative<std::monostate>(values.LogRecord.Rpm));
    }

    // Bytes 16 and 17 carry the battery voltage below version 60 and the ECU enrichment from
    // version 60 on; the other field and its log column are checked too.
    void batteryAndEnrichment_data() {
        QTest::addColumn<int>("versionCode");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<float>("battery");
        QTest::addColumn<float>("enrich");
        QTest::addColumn<float>("logged");

        // The low byte counts in sixteenths, a half to the even neighbour.
        QTest::newRow("nibble 8 gives 0") << 0 << 8 << 150 << 10.72f << 7.0f << 10.72f;
        QTest::newRow("nibble 24 gives 2") << 0 << 24 << 152 << 10.88f << 7.0f << 10.88f;
        // Version 59 is the last one read as battery.
        QTest::newRow("version 59 still battery") << 59 << 0 << 150 << 10.72f << 7.0f << 10.72f;
        // 32768 is 100 %; the battery keeps its value, its log column holds 0.
        QTest::newRow("enrichment 0") << 60 << 0x00 << 0x80 << 9.0f << 0.0f << 0.0f;
        // 0x8CCD = 36045, and 36045 / 32768 is 110.0 %, giving +10.
        QTest::newRow("enrichment +10") << 70 << 0xCD << 0x8C << 9.0f << 10.0f << 0.0f;
        // 0x1000 is 4096, 12.5 % of 32768; 12.5 goes to the even 12, so the enrichment is 12 - 100
        // = -88. 0x3000 gives 37.5 %, which rounds to 38, so -62.
        QTest::newRow("12.5 halves to 12") << 60 << 0x00 << 0x10 << 9.0f << -88.0f << 0.0f;
        QTest::newRow("37.5 halves to 38") << 60 << 0x00 << 0x30 << 9.0f << -62.0f << 0.0f;
    }
    // Starting values 9.0, 7.0 and 11.5 show which fields the decoding leaves untouched for each
    // version: enrichment stays 7 on battery frames, and the battery stays 9 on enrichment frames
    // while its log column drops to 0.
    void batteryAndEnrichment() {
        QFETCH(int, versionCode);
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(float, battery);
        QFETCH(float, enrich);
        QFETCH(float, logged);

        LiveDecodeInputs in;
        in.VersionCode = versionCode;
        LiveValues values;
        values.BatteryVoltage = 9.0f;
        values.EcuEnrichPercent = 7.0f;
        values.LogRecord.Battery = 11.5f;
        decodeLongFrame(FrameBuilder().byte(16, lo).byte(17, hi).frame, in, values);
        QCOMPARE(values.BatteryVoltage, battery);
        QCOMPARE(values.EcuEnrichPercent, enrich);
        QCOMPARE(values.LogRecord.Battery, logged);
    }

    // Coolant comes from byte 11 and gas from byte 20. Each has a curve per version, and version 2
    // and above share one. The alarm rows bracket the limits: coolant alarms at raw 29 and 254,
    // gas at 19 and 254.
    void temperatures_data() {
        QTest::addColumn<bool>("coolant");
        QTest::addColumn<int>("versionCode");
        QTest::addColumn<int>("raw");
        QTest::addColumn<float>("degrees");
        QTest::addColumn<bool>("alarm");

        QTest::newRow("coolant v0 132") << true << 0 << 132 << 68.8f << false;
        QTest::newRow("coolant v0 133") << true << 0 << 133 << 68.9f << false;
        QTest::newRow("coolant v2 171") << true << 2 << 171 << 40.5f << false;
        QTest::newRow("coolant v2 172") << true << 2 << 172 << 40.0f << false;
        QTest::newRow("coolant v40 uses the v2 curve") << true << 40 << 172 << 40.0f << false;
        // Results on a half of the last decimal go to the even neighbour, exactly.
        QTest::newRow("coolant v0 50, 145.95") << true << 0 << 50 << 146.0f << false;
        QTest::newRow("coolant v0 225, 12.15") << true << 0 << 225 << 12.2f << false;
        QTest::newRow("coolant v1 238, 6.75") << true << 1 << 238 << 6.8f << false;
        QTest::newRow("coolant v1 242, 2.05") << true << 1 << 242 << 2.0f << false;
        QTest::newRow("coolant v0 255 below zero") << true << 0 << 255 << -19.2f << true;
        QTest::newRow("coolant 30 no alarm") << true << 2 << 30 << 107.6f << false;
        QTest::newRow("coolant 29 alarm") << true << 2 << 29 << 108.1f << true;
        QTest::newRow("coolant 253 no alarm") << true << 2 << 253 << -9.8f << false;
        QTest::newRow("coolant 254 alarm") << true << 2 << 254 << -10.5f << true;
        QTest::newRow("gas v0 131") << false << 0 << 131 << 56.5f << false;
        // Raw 131 gives 56.5 but 132 gives 56.0, where the v0 gas curve moves to another segment.
        QTest::newRow("gas v0 132 second piece") << false << 0 << 132 << 56.0f << false;
        QTest::newRow("gas v0 150, 48.25") << false << 0 << 150 << 48.2f << false;
        QTest::newRow("gas v2 154") << false << 2 << 154 << 20.6f << false;
        QTest::newRow("gas v2 155") << false << 2 << 155 << 20.0f << false;
        QTest::newRow("gas 20 no alarm") << false << 0 << 20 << 116.8f << false;
        QTest::newRow("gas 19 alarm") << false << 0 << 19 << 117.4f << true;
        QTest::newRow("gas 253 no alarm") << false << 0 << 253 << -17.2f << false;
        QTest::newRow("gas 254 alarm") << false << 0 << 254 << -18.5f << true;
    }
    // Checks that the shown value, its log column and the standalone coolantTemp/gasTemp functions
    // all agree with the decoding, and that the alarm flag matches.
    void temperatures() {
        QFETCH(bool, coolant);
        QFETCH(int, versionCode);
        QFETCH(int, raw);
        QFETCH(float, degrees);
        QFETCH(bool, alarm);

        LiveDecodeInputs in;
        in.VersionCode = versionCode;
        const LiveValues values = decodeOnce(FrameBuilder().byte(coolant ? 11 : 20, raw).frame, in);
        QCOMPARE(coolant ? values.CoolantTemp : values.GasTemp, degrees);
        QCOMPARE(coolant ? values.LogRecord.Coolant : values.LogRecord.GasTemp, degrees);
        QCOMPARE(coolant ? values.CoolantAlarm : values.GasTempAlarm, alarm);
        QCOMPARE(float(coolant ? coolantTemp(raw, versionCode) : gasTemp(raw, versionCode)), degrees);
    }

    // Word 12 is P1 at 1.692 counts per mbar (846 gives 500, 4230 gives 2500). An alarm is raised
    // below 500 mbar or above the top of the chosen sensor, 2500 for type 0 and 4000 for type 1.
    void gasPressureAlarm_data() {
        QTest::addColumn<int>("sensorType");
        QTest::addColumn<int>("rawWord");
        QTest::addColumn<int>("mbar");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<int>("graphY4");

        QTest::newRow("499") << 0 << 845 << 499 << true << 257;
        QTest::newRow("500") << 0 << 846 << 500 << false << 257;
        QTest::newRow("2500 on the 2500 sensor") << 0 << 4230 << 2500 << false << 73;
        QTest::newRow("2501 on the 2500 sensor") << 0 << 4231 << 2501 << true << 73;
        QTest::newRow("2501 on the 4000 sensor") << 1 << 4231 << 2501 << false << 73;
        QTest::newRow("4000 on the 4000 sensor") << 1 << 6768 << 4000 << false << -65;
        QTest::newRow("4001 on the 4000 sensor") << 1 << 6769 << 4001 << true << -65;
    }
    // P1SensorType picks the upper alarm limit; the lower limit of 500 mbar is the same for both
    // types.
    void gasPressureAlarm() {
        QFETCH(int, sensorType);
        QFETCH(int, rawWord);
        QFETCH(int, mbar);
        QFETCH(bool, alarm);
        QFETCH(int, graphY4);

        LiveDecodeInputs in;
        in.P1SensorType = sensorType;
        const LiveValues values = decodeOnce(FrameBuilder().word(12, rawWord).frame, in);
        QCOMPARE(values.GasPressure, float(mbar));
        QCOMPARE(values.LogRecord.P1, float(mbar));
        QCOMPARE(values.P1Alarm, alarm);
        QCOMPARE(rowOf(values, 4), graphY4);
    }

    // Firmware below version 2 measures MAP only above 160 mbar. At 160 on v1 the estimate is used
    // only inside a speed window: 800 rpm (period 4687) is inside, 300 and 1500 rpm and cut-off
    // are not. Version 2 always uses the measured MAP, and DeltaP is P1 minus the MAP shown.
    void mapWindow_data() {
        QTest::addColumn<int>("versionCode");
        QTest::addColumn<int>("mapWord");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("source");
        QTest::addColumn<float>("shown");
        QTest::addColumn<float>("deltaP");
        QTest::addColumn<int>("graphY3");
        QTest::addColumn<int>("graphY5");

        const int measured = int(MapSource::Measured), estimate = int(MapSource::Estimate),
                  none = int(MapSource::None);
        // P1 is 1000 mbar; the estimate is 400 × 3.00 / 10 + 200 = 320 mbar, drawn on the
        // scale of a measured MAP; without a MAP neither trace has a point.
        QTest::newRow("160 on v1 at 800 rpm") << 1 << 1613 << 4687 << estimate << 320.0f << 680.0f << 254 << 198;
        QTest::newRow("160 on v1 at 300 rpm") << 1 << 1613 << 12500 << none << 0.0f << 0.0f << NoRow << NoRow;
        QTest::newRow("160 on v1 at 1500 rpm") << 1 << 1613 << 2500 << none << 0.0f << 0.0f << NoRow << NoRow;
        QTest::newRow("160 on v1 cut off") << 1 << 1613 << 50000 << none << 0.0f << 0.0f << NoRow << NoRow;
        QTest::newRow("161 on v1 measured") << 1 << 1640 << 4687 << measured << 161.0f << 839.0f << 278 << 174;
        QTest::newRow("160 on v2 measured") << 2 << 1613 << 4687 << measured << 160.0f << 840.0f << 278 << 174;
        // Word 336 lies on 112.5 mbar exactly: it rounds to the even 112.
        QTest::newRow("half mbar to even") << 2 << 336 << 4687 << measured << 112.0f << 888.0f << 286 << 166;
    }
    // The log MAP starts at 55, so rows without a MAP show that the log is overwritten with 0 and
    // does not keep its previous value.
    void mapWindow() {
        QFETCH(int, versionCode);
        QFETCH(int, mapWord);
        QFETCH(int, period);
        QFETCH(int, source);
        QFETCH(float, shown);
        QFETCH(float, deltaP);
        QFETCH(int, graphY3);
        QFETCH(int, graphY5);

        LiveDecodeInputs in;
        in.VersionCode = versionCode;
        in.MapEstimateSlope = 400;
        in.MapEstimateOffset = 200;
        LiveValues values;
        values.LogRecord.Map = 55;
        // Word 2 = 6000 is 3.00 ms of petrol, at 2000 counts per ms, which the estimate scales by
        // the slope.
        decodeLongFrame(FrameBuilder().word(6, mapWord).word(4, period).word(2, 6000).frame, in, values);
        QCOMPARE(int(values.MapUsed), source);
        QCOMPARE(values.MapShown, shown);
        QCOMPARE(values.LogRecord.Map, shown);
        QCOMPARE(values.DeltaP, deltaP);
        QCOMPARE(values.LogRecord.DeltaP, deltaP);
        QCOMPARE(rowOf(values, 3), graphY3);
        QCOMPARE(rowOf(values, 5), graphY5);
        // The measured value is kept whichever MAP is shown.
        QCOMPARE(values.MapValue, float(platform::roundHalfEven(mapMbar(mapWord & 0xFF, mapWord >> 8), 0)));
        // The estimate is computed even when it is not shown.
        QCOMPARE(values.MapEstimate, 320.0);
    }

    // 4000 x 3.00 / 10 + 0 = 1200 mbar is held at 1000, which is drawn at row 149.
    void mapEstimateIsCapped() {
        LiveDecodeInputs in;
        in.VersionCode = 1;
        in.MapEstimateSlope = 4000;
        in.MapEstimateOffset = 0;
        const LiveValues values =
            decodeOnce(FrameBuilder().word(6, 1613).word(4, 4687).word(2, 6000).frame, in);
        QCOMPARE(values.MapEstimate, 1000.0);
        QCOMPARE(rowOf(values, 3), 149);
    }

    // The raw MAP reading and the sensor millivolts are decoded only with OEM lambda; otherwise
    // the values 1 and 2 put in beforehand stay.
    void mapSensorVoltageOnlyWithOemLambda() {
        LiveDecodeInputs in;
        LiveValues values;
        values.RawMapReading = 1;
        values.MapSensorMv = 2;
        const LiveFrame frame = FrameBuilder().word(6, 0x1234).frame;
        decodeLongFrame(frame, in, values);
        QCOMPARE(values.RawMapReading, 1.0f);
        QCOMPARE(values.MapSensorMv, 2.0f);
        in.OemLambda = true;
        decodeLongFrame(frame, in, values);
        // 0x1234 gives 16 x 0x12 + 0x34 / 16 = 288 + 3.25.
        QCOMPARE(values.RawMapReading, float(16 * 0x12 + 0x34 / 16.0));   // 291.25
        QCOMPARE(values.MapSensorMv, 354.0f);                               // 353.66
    }

    // Position 57 of the config block (see inputsFromTheBlocks) makes injectors copy another's
    // times. 2 pairs 1-2 and 3-4, 4 pairs 1-3 and 2-4, and 8 pairs 1-4 and 2-3. Any other value, 0
    // and 16 included, leaves all four injectors with their own times.
    void groupFill_data() {
        QTest::addColumn<int>("position57");
        QTest::addColumn<QList<int>>("source");  // whose times injectors 1..4 show

        QTest::newRow("1") << 1 << QList<int>{1, 1, 1, 1};
        QTest::newRow("2") << 2 << QList<int>{1, 1, 3, 3};
        QTest::newRow("4") << 4 << QList<int>{1, 2, 1, 2};
        QTest::newRow("8") << 8 << QList<int>{1, 2, 2, 1};
        QTest::newRow("16 copies nothing") << 16 << QList<int>{1, 2, 3, 4};
        QTest::newRow("0 copies nothing") << 0 << QList<int>{1, 2, 3, 4};
    }
    // Injector k+1 gets (k+1) x 2020 counts of petrol and (k+1) x 2040 of gas, so at 2000 counts
    // per ms it reads k+1 plus 0.01 or 0.02 times that. The result tells whose time each injector
    // shows.
    void groupFill() {
        QFETCH(int, position57);
        QFETCH(QList<int>, source);

        // Distinct low and high bytes per injector, petrol and gas.
        const int petrolByte[4] = {2, 24, 28, 32}, gasByte[4] = {22, 26, 30, 34};
        // Petrol words are at 2, 24, 28 and 32, and gas words at 22, 26, 30 and 34.
        FrameBuilder builder;
        for (int k = 0; k < 4; ++k) {
            builder.word(petrolByte[k], 2000 * (k + 1) + 20 * (k + 1));
            builder.word(gasByte[k], 2000 * (k + 1) + 40 * (k + 1));
        }
        LiveDecodeInputs in;
        in.GroupFill = position57;
        const LiveValues values = decodeOnce(builder.frame, in);
        for (int k = 0; k < 4; ++k) {
            const int from = source[k];
            QCOMPARE(values.PetrolTimes[k], float(from + 0.01 * from));
            QCOMPARE(values.GasTimes[k], float(from + 0.02 * from));
        }
        QCOMPARE(values.PetrolTime, values.PetrolTimes[0]);
    }

    // 2000 counts per ms, rounded to two decimals with halves to even: 2345 gives 1.1725, so 1.17;
    // 2010 gives 1.005, so 1.00; 2030 gives 1.015, so 1.02; 65535 gives 32.7675, so 32.77. Rows
    // run from 303 at 0 ms down to -74.
    void injectionTimes_data() {
        QTest::addColumn<int>("rawWord");
        QTest::addColumn<float>("ms");
        QTest::addColumn<int>("graphY");

        QTest::newRow("0") << 0 << 0.0f << 303;
        QTest::newRow("1.1725") << 2345 << 1.17f << 290;
        QTest::newRow("1.005 to even 1.00, 291.5 to 292") << 2010 << 1.0f << 292;
        QTest::newRow("1.015 to even 1.02") << 2030 << 1.02f << 291;
        QTest::newRow("longest") << 65535 << 32.77f << -74;
    }
    void injectionTimes() {
        QFETCH(int, rawWord);
        QFETCH(float, ms);
        QFETCH(int, graphY);

        // The same word goes to petrol (word 2) and gas injector 1 (word 22), so channels 1 and 2
        // must land on the same row.
        const LiveValues values =
            decodeOnce(FrameBuilder().word(2, rawWord).word(22, rawWord).frame, LiveDecodeInputs{});
        QCOMPARE(values.PetrolTime, ms);
        QCOMPARE(values.LogRecord.PetrolTime, ms);
        QCOMPARE(values.GasTimes[0], ms);
        QCOMPARE(values.LogRecord.GasTime, ms);
        QCOMPARE(rowOf(values, 1), graphY);
        QCOMPARE(rowOf(values, 2), graphY);
    }

    // Bit 5 (0x20) of byte 1 marks petrol. The logged gas time follows the fuel state of the
    // previous frame. Frame 1 follows the fresh values' earlier gas state, so 4000 counts are
    // logged as 2.0 ms. Frame 2 follows frame 1's petrol, so 0 is logged.
    void gasTimeFollowsThePreviousFramesFuelState() {
        LiveValues values;
        const LiveDecodeInputs in;
        // Frame 1 reports petrol; its gas time is still judged by the earlier gas state.
        decodeLongFrame(FrameBuilder().word(22, 4000).byte(1, 0x20).frame, in, values);
        QVERIFY(!values.GasTimeOnPetrol);
        QCOMPARE(values.LogRecord.GasTime, 2.0f);
        QCOMPARE(values.FuelStateBits[5], 1);
        decodeLongFrame(FrameBuilder().word(22, 4000).byte(1, 0x00).frame, in, values);
        QVERIFY(values.GasTimeOnPetrol);
        QCOMPARE(values.LogRecord.GasTime, 0.0f);
        QCOMPARE(rowOf(values, 2), 280);  // drawn either way
        QCOMPARE(values.FuelStateBits[5], 0);
    }

    // Each bit array lists bits from least significant up. 0x1004 sets bits 2 and 12, 0x8082 sets
    // bits 1, 7 and 15, byte 38 = 0x3C sets lamps 2..5, and byte 1 = 0xA1 sets fuel bits 0, 5 and
    // 7.
    void statusBits() {
        const LiveValues values = decodeOnce(FrameBuilder()
                                                 .word(8, 0x1004)
                                                 .word(36, 0x8082)
                                                 .byte(38, 0x3C)
                                                 .byte(1, 0xA1)
                                                 .frame,
                                             LiveDecodeInputs{});
        QCOMPARE(values.StatusWordA, 0x1004);
        QCOMPARE(values.StatusWordB, 0x8082);
        const std::array<int, 16> a{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        const std::array<int, 16> b{0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        const std::array<int, 16> lamps{0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        const std::array<int, 8> fuel{1, 0, 0, 0, 0, 1, 0, 1};
        QVERIFY(values.ResetCauseBits == a);
        QVERIFY(values.EcuStateBits == b);
        QVERIFY(values.IndicatorBits == lamps);
        QVERIFY(values.FuelStateBits == fuel);
    }

    // Byte 21 decodes to (raw - 128) / 24 volts, rounded to two decimals: 129 gives 0.04 and 0
    // gives -5.33. It is read only while the fuel level page is visible; otherwise the earlier 3.0
    // stays.
    void fuelLevelOnlyWhileItsPageShows() {
        LiveDecodeInputs in;
        LiveValues values;
        values.FuelLevelVolts = 3.0f;
        const LiveFrame frame = FrameBuilder().byte(21, 129).frame;
        decodeLongFrame(frame, in, values);
        QCOMPARE(values.FuelLevelVolts, 3.0f);
        in.FuelLevelPageVisible = true;
        decodeLongFrame(frame, in, values);
        QCOMPARE(values.FuelLevelVolts, 0.04f);  // 1/24 = 0.0417
        decodeLongFrame(FrameBuilder().byte(21, 0).frame, in, values);
        QCOMPARE(values.FuelLevelVolts, -5.33f);
    }

    // The nozzle percent is gas over petrol minus one: 2080 / 2000 gives 4 %. The verdict is low
    // up to 4, good strictly between 4 and 40, and high from 40. The ring value is held to
    // -15..60. With no petrol time, no gas time or petrol running, the verdict is dashes, there is
    // no text (-1), and -15 goes into the ring.
    void nozzleVerdict_data() {
        QTest::addColumn<int>("petrolWord");
        QTest::addColumn<int>("gasWord");
        QTest::addColumn<int>("fuelState");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("textIndex");
        QTest::addColumn<double>("ringValue");

        const int dashes = int(NozzleVerdict::Dashes), low = int(NozzleVerdict::Low),
                  good = int(NozzleVerdict::Good), high = int(NozzleVerdict::High);
        QTest::newRow("exactly 4 is low") << 2000 << 2080 << 0 << low << 71 << 4.0;
        QTest::newRow("just above 4 is good") << 2000 << 2081 << 0 << good << 27 << 4.05;
        QTest::newRow("exactly 40 is high") << 2000 << 2800 << 0 << high << 70 << 40.0;
        QTest::newRow("just below 40 is good") << 2000 << 2799 << 0 << good << 27 << 39.95;
        QTest::newRow("gas shorter, clamped") << 2000 << 1000 << 0 << low << 71 << -15.0;
        QTest::newRow("far longer, clamped") << 2000 << 8000 << 0 << high << 70 << 60.0;
        QTest::newRow("no petrol time") << 0 << 2000 << 0 << dashes << -1 << -15.0;
        QTest::newRow("no gas time") << 2000 << 0 << 0 << dashes << -1 << -15.0;
        QTest::newRow("on petrol") << 2000 << 2600 << 0x20 << dashes << -1 << -15.0;
    }
    void nozzleVerdict() {
        QFETCH(int, petrolWord);
        QFETCH(int, gasWord);
        QFETCH(int, fuelState);
        QFETCH(int, verdict);
        QFETCH(int, textIndex);
        QFETCH(double, ringValue);

        const LiveValues values = decodeOnce(
            FrameBuilder().word(2, petrolWord).word(22, gasWord).byte(1, fuelState).frame,
            LiveDecodeInputs{});
        QCOMPARE(int(values.Nozzle), verdict);
        QCOMPARE(nozzleVerdictTextIndex(values.Nozzle), textIndex);
        // A fuzzy comparison, since the ring holds a double from a division, e.g. 2081 / 2000
        // gives 4.05.
        QVERIFY(qFuzzyCompare(values.NozzleRing[0], ringValue));
        // One decode into fresh values fills slot 0 and leaves the index at 1.
        QCOMPARE(values.NozzleRingIndex, 1);
    }

    // The graph row of a channel's value, which the live graphs' scales stand at, is
    // the row the decoding draws the value its box shows at; a box without a value has
    // no row.
    void graphRowsAreTheDecodedRows() {
        // Works out, from each value a box shows, the row graphRow would give and compares it with
        // the decoded row. Mismatches are gathered into one string, so a single QCOMPARE against
        // empty reports every wrong channel of a frame.
        auto check = [](const LiveValues &v) {
            const bool mapShown = v.MapUsed != MapSource::None;
            const std::pair<int, std::optional<double>> shown[] = {
                {0, v.EngineRpm},    {1, v.PetrolTime},  {2, v.GasTimes[0]},
                {3, mapShown ? std::optional<double>(v.MapShown) : std::nullopt},
                {4, v.GasPressure},
                {5, mapShown ? std::optional<double>(v.DeltaP) : std::nullopt},
                {10, v.NozzlePercent}};
            QStringList wrong;
            for (const auto &[channel, value] : shown) {
                const std::optional<int> row = value ? std::optional<int>(graphRow(channel, *value)) : std::nullopt;
                if (v.GraphY[channel] != row)
                    wrong << QStringLiteral("channel %1 at %2: decoded row %3, graphRow %4")
                                 .arg(channel)
                                 .arg(value ? QString::number(*value) : QStringLiteral("none"))
                                 .arg(rowOf(v, channel))
                                 .arg(row.value_or(NoRow));
            }
            return wrong.join(QStringLiteral("; "));
        };

        LiveDecodeInputs in;
        in.VersionCode = 2;  // MAP measured at every reading
        LiveValues v;
        // Twelve frames sweep speed, injection, nozzle, MAP and P1 through the same LiveValues, so
        // a row left over from an earlier frame would also show up as a mismatch.
        for (int step = 0; step < 12; ++step) {
            const int petrolWord = 700 * step + 13;
            const LiveFrame frame = FrameBuilder()
                                        .word(4, 520 + 611 * step)          // period: 7200 .. 520 rpm
                                        .word(2, petrolWord)
                                        .word(22, petrolWord + 97 * step)   // nozzle 0 .. 55 %
                                        .word(6, 2688 * step / 3)           // MAP 100 .. 1085 mbar
                                        .word(12, 500 * step)               // P1 0 .. 3250 mbar
                                        .byte(1, 0)
                                        .frame;
            decodeLongFrame(frame, in, v);
            QCOMPARE(check(v), QString());
        }

        // Old firmware with a low MAP: at 800 rpm the estimate from 4.50 ms of petrol
        // stands in (data words 20 = 500 and 21 = 100: 325 mbar, DeltaP 975), at 2000 rpm
        // there is none.
        EcuBlocks blocks;
        blocks.VersionCode = 1;
        blocks.MapEstimateSlope = 500;
        blocks.MapEstimateOffset = 100;
        in = decodeInputsFrom(blocks);
        // 800 rpm, then 2000 rpm, then 800 again, so the estimate must come back after a frame
        // that had no MAP.
        for (const int period : {4687, 1875, 4687}) {
            const LiveFrame frame = FrameBuilder()
                                        .word(4, period)
                                        .word(2, 9000)   // 4.50 ms
                                        .word(6, 1344)   // 150 mbar measured
                                        .word(12, 2200)  // P1 1300 mbar
                                        .frame;
            decodeLongFrame(frame, in, v);
            QCOMPARE(v.MapUsed, period == 4687 ? MapSource::Estimate : MapSource::None);
            if (period == 4687) {
                QCOMPARE(v.MapShown, 325.0f);
                QCOMPARE(v.DeltaP, 975.0f);
            }
            QCOMPARE(check(v), QString());
        }
    }

    // The nozzle percent shown is the mean of a six-slot ring. Empty slots count as 0, so the
    // first 60 % frame shows 60 / 6 = 10, and each further frame adds 10 until all six slots hold
    // 60, drawn at row 3.
    void nozzleRingAveragesSixFrames() {
        LiveValues values;
        const LiveDecodeInputs in;
        const LiveFrame high = FrameBuilder().word(2, 2000).word(22, 8000).frame;  // 60 %
        const LiveFrame petrol = FrameBuilder().word(2, 2000).word(22, 2600).byte(1, 0x20).frame;
        const float expected[6] = {10, 20, 30, 40, 50, 60};
        for (float percent : expected) {
            decodeLongFrame(high, in, values);
            QCOMPARE(values.NozzlePercent, percent);
        }
        QCOMPARE(rowOf(values, 10), 3);
        QCOMPARE(values.NozzleRingIndex, 6);
        // The seventh frame takes slot 0 again: (−15 + 5 × 60) / 6 = 47.5, to even 48.
        decodeLongFrame(petrol, in, values);
        QCOMPARE(values.NozzleRingIndex, 1);
        QCOMPARE(values.NozzlePercent, 48.0f);
        QCOMPARE(values.LogRecord.Nozzle, 48.0f);
        QCOMPARE(rowOf(values, 10), 51);
        // Five more petrol frames put -15 in every slot, so the mean is -15, drawn at row 303.
        for (int frame = 0; frame < 5; ++frame)
            decodeLongFrame(petrol, in, values);
        QCOMPARE(values.NozzlePercent, -15.0f);
        QCOMPARE(rowOf(values, 10), 303);
    }

    // Each call advances the blink by one step: four black steps, then four yellow, repeating with
    // a period of eight starting from fresh values.
    void alarmBlinkFourBlackFourYellow() {
        LiveValues values;
        QList<bool> yellow;
        for (int i = 0; i < 16; ++i)
            yellow << advanceAlarmBlink(values);
        const QList<bool> expected{false, false, false, false, true, true, true, true,
                                   false, false, false, false, true, true, true, true};
        QCOMPARE(yellow, expected);
    }

    // ConfigBlock[57] becomes GroupFill, OptionFlags[11] becomes the P1 sensor type, and
    // OptionFlags2[1] becomes the connected flag for the speed signal. The estimate slope and
    // offset, a negative offset included, are copied as doubles.
    void inputsFromTheBlocks() {
        EcuBlocks blocks;
        blocks.ConfigBlock[57] = 8;
        blocks.VersionCode = 41;
        blocks.OptionFlags[11] = 1;
        blocks.OptionFlags2[1] = 1;
        blocks.MapEstimateSlope = 350;
        blocks.MapEstimateOffset = -20;
        const LiveDecodeInputs in = decodeInputsFrom(blocks);
        QCOMPARE(in.GroupFill, 8);
        QCOMPARE(in.VersionCode, 41);
        QCOMPARE(in.P1SensorType, 1);
        QCOMPARE(in.RpmSignalConnected, 1);
        QCOMPARE(in.MapEstimateSlope, 350.0);
        QCOMPARE(in.MapEstimateOffset, -20.0);
    }
};

// The decoding tests need no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestLiveDecode)
#include "test_livedecode.moc"
