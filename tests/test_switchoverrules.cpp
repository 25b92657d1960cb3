/*
 * Tests the free functions behind the switchover settings page on plain EcuBlocks values, with no
 * widgets. Covered are how each stored value becomes display text, how the temperature and RPM
 * settings step on a button press, and how clickPair routes either pair's button through the
 * selected option. The RPM setting is stored as a period split over two config positions and
 * written with setConfigPair. A sweep over every 16-bit period checks that a single step always
 * lands inside the allowed speed range. conditionToggles calls tkonvert after setting the option
 * byte and before reading the condition index.
 */
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "settings/switchoverrules.h"
#include <QTest>

namespace {

// A text with a point, as the system's number format writes it.
QString local(QString text) { return text.replace(QLatin1Char('.'), platform::decimalSeparator()); }

// Only the two-position RPM period is set; every other value keeps its EcuBlocks default.
EcuBlocks withPeriod(int period) {
    EcuBlocks blocks;
    setConfigPair(blocks, SwitchoverRpmPeriodLow, period);
    return blocks;
}

}  // namespace

// What the switchover page shows and how its two irregular settings step.
class TestSwitchoverRules : public QObject {
    Q_OBJECT
private slots:
    void temperatureShown_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("code 0, first piece") << 0 << 132 << "69";  // 68.788
        QTest::newRow("code 0, second piece") << 0 << 133 << "69";  // 68.944
        QTest::newRow("code 2 at the bend") << 2 << 172 << "40";  // 40.001
        QTest::newRow("code 70 uses the code 2 curve") << 70 << 172 << "40";
        // Rounded to whole degrees from the curve itself, not from its 1-decimal form:
        // 185.472 would become 185.5 and then 186.
        QTest::newRow("no double rounding, code 0") << 0 << 8 << "185";
        QTest::newRow("no double rounding, code 1") << 1 << 2 << "201";  // 200.5286
        QTest::newRow("half to even") << 1 << 200 << "34";              // 33.5
        QTest::newRow("negative half to even") << 0 << 250 << "-12";    // -12.5
    }
    // The text depends on both VersionCode and the raw value, so both are set before formatting.
    void temperatureShown() {
        QFETCH(int, version);
        QFETCH(int, raw);
        QFETCH(QString, shown);
        EcuBlocks blocks;
        blocks.VersionCode = version;
        blocks.ConfigBlock[SwitchoverTempPos] = float(raw);
        QCOMPARE(switchoverTempText(blocks), shown);
    }

    void temperatureSteps_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stepped");
        // Index 0 is + and index 1 is -, and + lowers the raw value. Raw 210 is passed over both
        // ways: 211 + gives 209 and 209 - gives 211. Values are held within 1..254, and a stored
        // 255 is pulled back to 254.
        QTest::newRow("212 +") << 212 << 0 << 211;
        QTest::newRow("211 + steps twice below 211") << 211 << 0 << 209;
        QTest::newRow("210 -") << 210 << 1 << 211;
        QTest::newRow("209 - steps twice") << 209 << 1 << 211;
        QTest::newRow("1 + stays") << 1 << 0 << 1;
        QTest::newRow("2 + reaches the floor") << 2 << 0 << 1;
        QTest::newRow("254 - stays") << 254 << 1 << 254;
        QTest::newRow("stored 255 - pulled in") << 255 << 1 << 254;
    }
    void temperatureSteps() {
        QFETCH(int, raw);
        QFETCH(int, index);
        QFETCH(int, stepped);
        EcuBlocks blocks;
        blocks.ConfigBlock[SwitchoverTempPos] = float(raw);
        stepSwitchoverTemp(blocks, index);
        QCOMPARE(int(blocks.ConfigBlock[SwitchoverTempPos]), stepped);
    }

    void rpmSteps_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("shown");
        // Every row matches rpm = 3750000 / period. 3750000 / 2600 is the integer period 1442; one
        // + stores 1388 as low 108 and high 5 (5 * 256 + 108), and 3750000 / 1388 reads back as
        // 2701.
        QTest::newRow("2600 + stores 1388, read 2701") << 3750000 / 2600 << 0 << 108 << 5 << "2701";
        QTest::newRow("3000 + stays") << 1250 << 0 << 226 << 4 << "3000";
        QTest::newRow("2950 + held at 3000") << 3750000 / 2950 << 0 << 226 << 4 << "3000";
        QTest::newRow("100 - stays") << 37500 << 1 << 124 << 146 << "100";
        // Below 100 rpm the period no longer fits two positions: 150 - would have been
        // 50 rpm, a period of 75000.
        QTest::newRow("150 - held at 100") << 25000 << 1 << 124 << 146 << "100";
        // A zero period reads as 1000 rpm, so + gives 1100 and stores 3409 (13 * 256 + 81).
        QTest::newRow("period 0 reads 1000") << 0 << 0 << 81 << 13 << "1100";
        // 3750000 / 65535 is about 57 rpm, below the 100 floor; one + stores 23885 (93 * 256 +
        // 77), which reads 157.
        QTest::newRow("stored 57 rpm + lands in range") << 65535 << 0 << 77 << 93 << "157";
    }
    void rpmSteps() {
        QFETCH(int, period);
        QFETCH(int, index);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, shown);
        EcuBlocks blocks = withPeriod(period);
        stepSwitchoverRpm(blocks, index);
        QCOMPARE(int(blocks.ConfigBlock[SwitchoverRpmPeriodLow]), low);
        QCOMPARE(int(blocks.ConfigBlock[SwitchoverRpmPeriodLow + 1]), high);
        QCOMPARE(switchoverRpmText(blocks), shown);
    }

    // Whatever period the ECU or a file brought, one step leaves a speed within
    // 100..3000 rpm stored in two bytes.
    void rpmStepsAlwaysStoreBytes() {
        // Every value two bytes can hold, with both buttons, is stepped, 131072 steps in all; the
        // first failure stops the test and reports its period, button, high position and rpm.
        for (int period = 0; period <= 65535; ++period) {
            for (int index : {0, 1}) {
                EcuBlocks blocks = withPeriod(period);
                stepSwitchoverRpm(blocks, index);
                // A high position above 255 could not be stored in a single byte.
                const int high = int(blocks.ConfigBlock[SwitchoverRpmPeriodLow + 1]);
                const int rpm = switchoverRpm(blocks);
                if (high > 255 || rpm < 100 || rpm > 3000)
                    QFAIL(qPrintable(QStringLiteral("period %1, index %2: high %3, %4 rpm")
                                         .arg(period).arg(index).arg(high).arg(rpm)));
            }
        }
    }

    void otherBoxes() {
        EcuBlocks blocks;
        blocks.ConfigBlock[OverlapRevsPos] = 7;
        blocks.ConfigBlock[SwitchoverDelayPos] = 25;
        blocks.ConfigBlock[GasDeadTimePos] = 100;
        // Overlap shows the raw value, while the delay and the dead time show tenths: 25 shows
        // 2.5, 230 shows 23 with no decimal, and 100 shows 10.
        QCOMPARE(overlapRevsText(blocks), "7");
        QCOMPARE(switchoverDelayText(blocks), local("2.5"));
        QCOMPARE(gasDeadTimeText(blocks), "10");
        blocks.ConfigBlock[SwitchoverDelayPos] = 230;
        QCOMPARE(switchoverDelayText(blocks), "23");
        blocks.ConfigBlock[GasDeadTimePos] = 1;
        QCOMPARE(gasDeadTimeText(blocks), local("0.1"));
    }

    void minGasPressureShown_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("shown");
        // Each expected text is the commented value rounded to a whole number, times ten: 19.05
        // gives 190 and 20.95 gives 210.
        QTest::newRow("floor") << 20 << "190";     // 19.05
        QTest::newRow("ceiling") << 178 << "1700";  // 169.52
        QTest::newRow("exact") << 105 << "1000";
        QTest::newRow("rounds up") << 22 << "210";  // 20.95
    }
    void minGasPressureShown() {
        QFETCH(int, raw);
        QFETCH(QString, shown);
        EcuBlocks blocks;
        blocks.ConfigBlock[MinGasPressurePos] = float(raw);
        QCOMPARE(minGasPressureText(blocks), shown);
    }

    // The page's two pairs through their option groups: the plain clamps at their
    // edges, a click with no option selected, and the display each click runs.
    void pairs_data() {
        QTest::addColumn<int>("pair");      // 0 Command36, 1 Command39
        QTest::addColumn<int>("option");    // rule index; -1 none selected
        QTest::addColumn<int>("button");    // 0 "+", 1 "-"
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("formatter");  // -1 none
        // Formatters are compared as ints, so a row can use -1 for no display.
        const int overdelay = int(Formatter::overdelay), mingas = int(Formatter::mingas);
        QTest::newRow("overlap 10 +") << 0 << 2 << 0 << OverlapRevsPos << 10 << 10 << overdelay;
        QTest::newRow("overlap 1 -") << 0 << 2 << 1 << OverlapRevsPos << 1 << 1 << overdelay;
        QTest::newRow("overlap 4 +") << 0 << 2 << 0 << OverlapRevsPos << 4 << 5 << overdelay;
        QTest::newRow("delay 20 -") << 0 << 3 << 1 << SwitchoverDelayPos << 20 << 20 << overdelay;
        QTest::newRow("delay 230 +") << 0 << 3 << 0 << SwitchoverDelayPos << 230 << 230 << overdelay;
        // A delay of 5, below the 20 floor, steps to 15 instead of being raised to the floor
        // first.
        QTest::newRow("delay 5 + gives 15") << 0 << 3 << 0 << SwitchoverDelayPos << 5 << 15 << overdelay;
        // Option 0 of the first pair goes through the same table as stepSwitchoverTemp, so 211 +
        // gives 209, and the display is the water-temperature formatter.
        QTest::newRow("temperature through the table") << 0 << 0 << 0 << SwitchoverTempPos << 211 << 209
                                                       << int(Formatter::watertemp);
        // With no option selected nothing changes and nothing runs; the first pair names no
        // display, while the second pair still names the pressure display (last row).
        QTest::newRow("no option: nothing") << 0 << -1 << 0 << OverlapRevsPos << 4 << 4 << -1;
        QTest::newRow("pressure 20 -") << 1 << 0 << 1 << MinGasPressurePos << 20 << 20 << mingas;
        QTest::newRow("pressure 178 +") << 1 << 0 << 0 << MinGasPressurePos << 178 << 178 << mingas;
        // Pressure steps by 2 and is held at 20 and 178; dead time is held at 1 and 100.
        QTest::newRow("pressure 100 +") << 1 << 0 << 0 << MinGasPressurePos << 100 << 102 << mingas;
        QTest::newRow("dead time 1 -") << 1 << 1 << 1 << GasDeadTimePos << 1 << 1 << mingas;
        QTest::newRow("dead time 100 +") << 1 << 1 << 0 << GasDeadTimePos << 100 << 100 << mingas;
        QTest::newRow("no option: the pressures shown") << 1 << -1 << 0 << GasDeadTimePos << 50 << 50 << mingas;
    }
    void pairs() {
        QFETCH(int, pair);
        QFETCH(int, option);
        QFETCH(int, button);
        QFETCH(int, position);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, formatter);
        EcuBlocks blocks;
        blocks.ConfigBlock[position] = float(before);
        // std::nullopt stands for no option button selected.
        const StepOutcome outcome =
            clickPair(pair == 0 ? switchoverSteps() : fallbackSteps(),
                      option < 0 ? std::nullopt : std::optional<int>(option), StepButton(button), blocks);
        QCOMPARE(int(blocks.ConfigBlock[position]), after);
        // ran reports whether an option handled the click, so it must match whether an option was
        // given.
        QCOMPARE(outcome.ran, option >= 0);
        QCOMPARE(outcome.formatter ? int(*outcome.formatter) : -1, formatter);
    }

    void conditionToggles() {
        EcuBlocks blocks;
        blocks.ConfigBlock[OptionByteB] = 0x21;  // the beeper and the idle switch
        tkonvert(blocks);
        // Index 41 before toggling and 40 after, while the byte goes from 0x21 to 0x61 and back;
        // only bit 0x40 changes.
        QCOMPARE(switchoverConditionTextIndex(blocks), 41);
        toggleSwitchoverCondition(blocks);
        QCOMPARE(switchoverConditionTextIndex(blocks), 40);
        QCOMPARE(int(blocks.ConfigBlock[OptionByteB]), 0x61);
        toggleSwitchoverCondition(blocks);
        QCOMPARE(int(blocks.ConfigBlock[OptionByteB]), 0x21);
        // The condition's option: either button toggles.
        for (StepButton button : {StepButton::Plus, StepButton::Minus}) {
            // Option 4 toggles on either button: from 41, + gives 40, and the following - gives 41
            // again.
            clickPair(switchoverSteps(), 4, button, blocks);
            QCOMPARE(switchoverConditionTextIndex(blocks), button == StepButton::Plus ? 40 : 41);
        }
    }
};

// The rules need no widgets, so only a core application is created.
QTEST_GUILESS_MAIN(TestSwitchoverRules)
#include "test_switchoverrules.moc"
