#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "settings/vehiclesettings.h"
#include <QTest>

Q_DECLARE_METATYPE(StepButton)

namespace {
QString local(QString text) {
    text.replace(QLatin1Char('.'), platform::decimalSeparator());
    return text;
}

// A sequential engine with injector item 1 and customised injector values.
EcuBlocks customised() {
    EcuBlocks b;
    b.VersionCode = 62;
    b.ConfigBlock.fill(0);
    b.ConfigBlock[57] = 16;
    b.ConfigBlock[51] = 1 << 6;  // OptionFlags2 6: injector item 1
    b.ConfigBlock[52] = 10;
    tkonvert(b);
    b.ConfigBlock[31] = 77;  // a stepped peak time
    b.DataBlock[16] = 2600;  // a stepped minimum gas time
    return b;
}
}  // namespace

// The vehicle and injectors page without its controls: what it shows of the blocks,
// what each list, box and button writes, and the detection page's OK.
class TestVehicleSettings : public QObject {
    Q_OBJECT
private slots:
    void listsShowTheStoredSettings() {
        EcuBlocks b;
        b.ConfigBlock[57] = 1;
        b.ConfigBlock[58] = 4;
        b.ConfigBlock[52] = 12;
        b.OptionFlags[11] = 1;
        b.OptionFlags[4] = 1;    // item 1's family ...
        b.OptionFlags2[5] = 1;   // ... but item 0's flag is tested last and wins
        VehicleView v = tipiView(b);
        QCOMPARE(v.injectionItem, std::optional(8));
        QCOMPARE(v.cylinders, QStringLiteral("3"));
        QCOMPARE(v.semiGroup, 1);
        QCOMPARE(v.sensorItem, 1);
        QCOMPARE(v.injectorItem, std::optional(0));
        QCOMPARE(v.nozzleItem, std::optional(12));

        EcuBlocks none;  // nothing names an item: the lists keep what they show
        none.ConfigBlock[52] = 50;
        v = tipiView(none);
        QCOMPARE(v.injectionItem, std::nullopt);
        QCOMPARE(v.injectorItem, std::nullopt);
        QCOMPARE(v.nozzleItem, std::nullopt);
        QCOMPARE(v.cylinders, QStringLiteral("4"));
        QCOMPARE(v.semiGroup, 0);
        QCOMPARE(v.sensorItem, 0);
        none.OptionFlags2[7] = 1;
        QCOMPARE(tipiView(none).injectorItem, std::optional(1));
    }

    // Showing the page never writes the blocks, not even a semi flag that disagrees
    // with the stored code.
    void showingWritesNothing() {
        EcuBlocks b;
        b.ConfigBlock[57] = 8;   // semi-sequential, but bit 2 of position 19 is clear
        b.ConfigBlock[19] = 0x21;
        b.ConfigBlock[39] = 10;  // injection delay 10: below the bar
        b.ConfigBlock[52] = 77;
        tkonvert(b);
        const auto before = b.ConfigBlock;
        const auto flags = b.OptionFlags;
        QCOMPARE(tipiView(b).semiGroup, 1);
        injdelayView(b);
        dabilpalsView(b);
        minGasTimeMs(b);
        QCOMPARE(b.ConfigBlock, before);
        QCOMPARE(b.OptionFlags, flags);
    }

    void scrollBarsAndBoxes_data() {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("text");
        QTest::newRow("delay 2345") << int(InjectionDelayLow) << 2345 << 2345 << "1.17";
        QTest::newRow("delay below the bar") << int(InjectionDelayLow) << 100 << 200 << "0.05";
        QTest::newRow("delay above the bar") << int(InjectionDelayLow) << 30000 << 20000 << "15";
        QTest::newRow("double nozzle 12000") << int(DoubleNozzleTimeLow) << 12000 << 10000 << "5";
        QTest::newRow("double nozzle 3000") << int(DoubleNozzleTimeLow) << 3000 << 3000 << "1.5";
        QTest::newRow("double nozzle below") << int(DoubleNozzleTimeLow) << 0 << 200 << "0";
    }
    void scrollBarsAndBoxes() {
        QFETCH(int, low);
        QFETCH(int, stored);
        QFETCH(int, bar);
        QFETCH(QString, text);
        EcuBlocks b;
        QVERIFY(storePair(b, low, stored));
        const ScrollView v = low == InjectionDelayLow ? injdelayView(b) : dabilpalsView(b);
        QCOMPARE(v.bar, bar);
        QCOMPARE(v.text, local(text));
        QCOMPARE(pairValue(b, low), double(stored));
    }

    void injectionDelayFromTheBar() {
        EcuBlocks b;
        QVERIFY(storePair(b, InjectionDelayLow, 2345));
        QCOMPARE(b.ConfigBlock[40], 9.f);
        QCOMPARE(b.ConfigBlock[39], 41.f);
    }

    void minimumGasTimeSteps_data() {
        QTest::addColumn<float>("stored");
        QTest::addColumn<StepButton>("button");
        QTest::addColumn<float>("expected");
        QTest::addColumn<double>("shown");
        QTest::newRow("3.9 +") << 7800.f << StepButton::Plus << 8000.f << 4.0;
        QTest::newRow("4.0 + stays") << 8000.f << StepButton::Plus << 8000.f << 4.0;
        QTest::newRow("0.5 - stays") << 1000.f << StepButton::Minus << 1000.f << 0.5;
        QTest::newRow("0.6 -") << 1200.f << StepButton::Minus << 1000.f << 0.5;
        QTest::newRow("from the shown 1.9") << 3820.f << StepButton::Plus << 4000.f << 2.0;
        QTest::newRow("2.05 shows 2.0") << 4100.f << StepButton::Plus << 4200.f << 2.1;
        QTest::newRow("stored above") << 9000.f << StepButton::Minus << 8000.f << 4.0;
        QTest::newRow("stored 0") << 0.f << StepButton::Plus << 1000.f << 0.5;
    }
    void minimumGasTimeSteps() {
        QFETCH(float, stored);
        QFETCH(StepButton, button);
        QFETCH(float, expected);
        QFETCH(double, shown);
        EcuBlocks b;
        b.DataBlock[16] = stored;
        QCOMPARE(applyStep(minGasTimeStep(), button, b), expected != stored);
        QCOMPARE(b.DataBlock[16], expected);
        QCOMPARE(minGasTimeMs(b), shown);
        QCOMPARE(minGasTimeStep().formatter, std::optional(Formatter::gazolu));
    }

    // Full group with injector item 1: the code, the semi flag, the alternative
    // preset and its minimum gas time 0.7 ms.
    void fullGroupLoadsTheAlternativePreset() {
        EcuBlocks b = customised();
        const int semi = selectInjectionType(b, 2, 1);
        QCOMPARE(semi, 1);
        QCOMPARE(b.ConfigBlock[57], 1.f);
        QCOMPARE(b.ConfigBlock[58], 0.f);
        QCOMPARE(int(b.ConfigBlock[19]) & 4, 4);
        QCOMPARE(b.DataBlock[16], 1400.f);
        QCOMPARE(minGasTimeMs(b), 0.7);
        QCOMPARE(b.ConfigBlock[36], 179.f);
    }

    void pressureSensorPresets_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("item");
        QTest::addColumn<QList<int>>("positions");  // 53..56
        QTest::newRow("item 0, code 1") << 1 << 0 << QList<int>{0, 64, 169, 0};
        QTest::newRow("item 0, code 2") << 2 << 0 << QList<int>{143, 65, 169, 0};
        QTest::newRow("item 1, code 1") << 1 << 1 << QList<int>{176, 129, 58, 0};
        QTest::newRow("item 1, code 2") << 2 << 1 << QList<int>{80, 108, 58, 0};
        QTest::newRow("item 1, code 62") << 62 << 1 << QList<int>{80, 108, 58, 0};
    }
    void pressureSensorPresets() {
        QFETCH(int, version);
        QFETCH(int, item);
        QFETCH(QList<int>, positions);
        EcuBlocks b;
        b.VersionCode = version;
        b.ConfigBlock[20] = 0xFF;
        tkonvert(b);
        selectPressureSensor(b, item);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(b.ConfigBlock[53 + i]), positions[i]);
        QCOMPARE(int(b.ConfigBlock[20]), item ? 0xFF : 0xF7);  // bit 3 is P1SensorType
    }

    // Choosing an injector type leaves its flag alone among the injector-type flags and
    // packs the bytes; the DP TonP box is the inverse of its flag.
    void injectorTypeAndBoxes() {
        EcuBlocks b = customised();
        b.OptionFlags[3] = 1;
        b.OptionFlags2[4] = 1;
        selectInjectorType(b, 0, 0);
        QCOMPARE(int(b.ConfigBlock[51]), 1 << 5);
        QCOMPARE(int(b.ConfigBlock[19]) & 0x38, 0);
        QCOMPARE(b.DataBlock[16], 3820.f);  // item 0's preset
        QCOMPARE(256 * b.ConfigBlock[42] + b.ConfigBlock[41], 52526.f);

        setCheck8(b, 1, true);
        QCOMPARE(int(b.ConfigBlock[20]) & 2, 0);
        setCheck8(b, 1, false);
        QCOMPARE(int(b.ConfigBlock[20]) & 2, 2);
        setCheck8(b, 0, true);
        QCOMPARE(int(b.ConfigBlock[51]) & 1, 1);

        selectNozzle(b, 49);
        QCOMPARE(b.ConfigBlock[52], 49.f);
        QCOMPARE(256 * b.ConfigBlock[42] + b.ConfigBlock[41], 15350.f);
    }

    // OK without a detection in this visit keeps the customised injector values; a
    // detection that changed the code loads the preset of the new semi group.
    void detectionOkLoadsThePresetOnlyAfterAChange() {
        EcuBlocks b = customised();
        auto atOpening = injectionCodeSnapshot(b);
        DetectionOkOutcome ok = detectionOk(b, atOpening, 1);
        QVERIFY(!ok.changed);
        QCOMPARE(ok.semiGroup, 0);
        QCOMPARE(b.ConfigBlock[31], 77.f);
        QCOMPARE(b.DataBlock[16], 2600.f);

        // The detection selects item 1 (semi-sequential 14 - 23).
        atOpening = injectionCodeSnapshot(b);
        selectInjectionType(b, 1, 1);
        b.ConfigBlock[31] = 77;  // stepped again before OK: the preset comes back
        ok = detectionOk(b, atOpening, 1);
        QVERIFY(ok.changed);
        QCOMPARE(ok.semiGroup, 1);
        QCOMPARE(b.ConfigBlock[31], 224.f);
        QCOMPARE(b.DataBlock[16], 1400.f);
    }

    // A stored semi flag that disagrees with the code is put right by OK (and counts
    // as a change) without loading the preset when nothing was detected.
    void detectionOkMendsTheSemiFlag() {
        EcuBlocks b = customised();
        b.ConfigBlock[57] = 8;
        tkonvert(b);
        const auto atOpening = injectionCodeSnapshot(b);
        const DetectionOkOutcome ok = detectionOk(b, atOpening, 1);
        QVERIFY(ok.changed);
        QCOMPARE(ok.semiGroup, 1);
        QCOMPARE(int(b.ConfigBlock[19]) & 4, 4);
        QCOMPARE(b.ConfigBlock[31], 77.f);
        QCOMPARE(b.DataBlock[16], 2600.f);
    }
};

QTEST_APPLESS_MAIN(TestVehicleSettings)
#include "test_vehiclesettings.moc"
