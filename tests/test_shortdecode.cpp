#include "link/shortdecode.h"
#include <QTest>

namespace {

// A short frame with good markers; words low byte first.
struct ShortFrame {
    LiveFrame frame;
    ShortFrame() {
        frame.isLong = false;
        frame.bytes[0] = 0xE1;
        frame.bytes[18] = 0x55;
        frame.bytes[19] = 0x55;
        word(2, 4000);   // 2.00 ms
        word(4, 4688);   // 799 rpm
        word(6, 6720);   // MAP 350 mbar
        word(12, 2538);  // P1 1500 mbar
        byte(11, 100);
        byte(1, 0x20);
    }
    ShortFrame &word(int lowByte, int value) {
        frame.bytes[lowByte] = value & 0xFF;
        frame.bytes[lowByte + 1] = (value >> 8) & 0xFF;
        return *this;
    }
    ShortFrame &byte(int index, int value) {
        frame.bytes[index] = value;
        return *this;
    }
};

}  // namespace

class TestShortDecode : public QObject {
    Q_OBJECT
private slots:
    void values() {
        LiveValues v;
        const ShortFrame f = ShortFrame().word(6, 6733);  // MAP off the whole mbar
        QVERIFY(decodeShortFrame(f.frame, 2, v));
        QCOMPARE(v.EngineRpm, 799.f);
        QCOMPARE(v.Rpm, RpmReading::Speed);
        QCOMPARE(v.PetrolTime, 2.f);
        QCOMPARE(v.MapValue, float(100.0 * 6733 / 2688 + 100));  // not rounded
        QCOMPARE(v.GasPressure, 1500.f);
        QCOMPARE(v.CoolantTemp, 74.3f);
        QCOMPARE(v.FuelStateBits[5], 1);
        QCOMPARE(v.FuelStateBits[4], 0);
    }

    // The speed is never scaled, a period of 0 reads as 1000 rpm, and 75 rpm is a
    // stopped engine whose frame carries nothing else.
    void speedAndStoppedEngine_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<float>("rpm");
        QTest::addColumn<bool>("running");
        QTest::newRow("no pulses") << 0 << 1000.f << true;
        QTest::newRow("4000 rpm") << 937 << 4002.f << true;
        QTest::newRow("stopped, longest period") << 50000 << 75.f << false;
        QTest::newRow("stopped, shortest period") << 49343 << 75.f << false;
        QTest::newRow("76 rpm runs") << 49342 << 76.f << true;
    }
    void speedAndStoppedEngine() {
        QFETCH(int, period);
        QFETCH(float, rpm);
        QFETCH(bool, running);
        LiveValues v;
        v.PetrolTime = 9.99f;
        v.MapValue = 999;
        v.FuelStateBits[5] = 0;
        QCOMPARE(decodeShortFrame(ShortFrame().word(4, period).frame, 2, v), running);
        QCOMPARE(v.EngineRpm, rpm);
        QCOMPARE(v.Rpm, running ? RpmReading::Speed : RpmReading::CutOff);
        // A stopped engine's frame leaves the other values as they were.
        QCOMPARE(v.PetrolTime, running ? 2.f : 9.99f);
        QCOMPARE(v.MapValue, running ? 350.f : 999.f);
        QCOMPARE(v.FuelStateBits[5], running ? 1 : 0);
    }

    // Bytes 16/17 carry the ECU's enrichment from version code 60 on, the battery
    // voltage below it.
    void bytes16And17ByVersion_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("raw");
        QTest::addColumn<float>("battery");
        QTest::addColumn<float>("enrich");
        QTest::newRow("59: battery") << 59 << 0xBC20 << 13.45f << -1.f;
        QTest::newRow("60: 100 %") << 60 << 0x8000 << -1.f << 0.f;
        QTest::newRow("62: 125 %") << 62 << 0xA000 << -1.f << 25.f;
        QTest::newRow("70: 75 %") << 70 << 0x6000 << -1.f << -25.f;
    }
    void bytes16And17ByVersion() {
        QFETCH(int, version);
        QFETCH(int, raw);
        QFETCH(float, battery);
        QFETCH(float, enrich);
        LiveValues v;
        v.BatteryVoltage = -1;
        v.EcuEnrichPercent = -1;
        QVERIFY(decodeShortFrame(ShortFrame().word(16, raw).frame, version, v));
        QCOMPARE(v.BatteryVoltage, battery);
        QCOMPARE(v.EcuEnrichPercent, enrich);
    }
};

QTEST_APPLESS_MAIN(TestShortDecode)
#include "test_shortdecode.moc"
