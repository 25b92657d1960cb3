/*
 * Checks the window-free rules behind the driving comfort page: view functions that turn EcuBlocks
 * positions into box texts, and step functions that move one setting for its plus (index 0) or
 * minus (index 1) button and keep dependent positions in step. Each test builds a fresh EcuBlocks,
 * writes only the positions it needs through ConfigBlock, DataBlock or setConfigPair, calls one
 * rule and reads the result back with configPair or position. Data-driven cases are listed in the
 * matching _data slot. Expected decimal texts pass through local so they match the platform's
 * separator.
 */
#include "platform/numbers.h"
#include "settings/comfortrules.h"
#include "settings/ecublocks.h"
#include <QTest>

namespace {

// Expected texts are written with a dot; swapping it for platform::decimalSeparator lets "2.5"
// compare equal to what the views print where a comma is used.
QString local(QString text) { return text.replace(QLatin1Char('.'), platform::decimalSeparator()); }

// Blanks a switched-off field shows: six spaces for most boxes, seven for the return-to-gas delay,
// as the off row of idleSwitchShown expects.
const QString Six(6, QLatin1Char(' '));
const QString Seven(7, QLatin1Char(' '));

// Maps the group column to its position table: 0 is tip-in, any other value tip-out.
const TipPositions &groupOf(int group) { return group == 0 ? TipIn : TipOut; }

// Reads a configuration position as an int, truncating the stored float, so stepped values compare
// as whole positions.
int position(const EcuBlocks &blocks, int n) { return int(blocks.ConfigBlock[n]); }

}  // namespace

// What the driving comfort groups show and how their irregular values step.
class TestComfortRules : public QObject {
    Q_OBJECT
private slots:
    // Off, every tip-in box is blank whatever is stored; on, the same positions read as text.
    // Several boxes read a twentieth of their position: 20 as "1", 3 as "0.15", 255 as "12.75".
    void tipGroupsShown() {
        EcuBlocks blocks;
        blocks.ConfigBlock[59] = 25;   // DeltaTonP
        blocks.ConfigBlock[60] = 255;  // 99.2 %
        blocks.ConfigBlock[38] = 20;
        blocks.ConfigBlock[14] = 3;
        setConfigPair(blocks, 61, 1995);  // DeltaRPM 5985 rounds to even
        blocks.ConfigBlock[65] = 128;
        blocks.ConfigBlock[66] = 255;
        blocks.ConfigBlock[64] = 20;
        const TipView offIn = tipInView(blocks);
        QVERIFY(!offIn.on);
        QCOMPARE(offIn.texts, (std::array<QString, 4>{Six, Six, Six, Six}));
        QVERIFY(!tipOutView(blocks).on);

        blocks.OptionFlags[TipInEnableFlag] = 1;
        blocks.OptionFlags[TipOutEnableFlag] = 1;
        QCOMPARE(tipInView(blocks).texts,
                 (std::array<QString, 4>{local("2.5"), "99", "1", local("0.15")}));
        QCOMPARE(tipOutView(blocks).texts,
                 (std::array<QString, 4>{"5980", "0", local("12.75"), "1"}));
        // Small tip-out values: DeltaRPM 7 reads "20" under the same rounding that turns 1995 into
        // "5980", and enrichment 0, below the neutral 128 that reads "0", reads "-100".
        setConfigPair(blocks, 61, 7);
        blocks.ConfigBlock[65] = 0;
        QCOMPARE(tipOutView(blocks).texts[0], "20");
        QCOMPARE(tipOutView(blocks).texts[1], "-100");
    }

    // Speed is 3750000 divided by the period, so 1250 names 3000 and 37500 names 100; a zero
    // period shows blanks instead of dividing, and the delay position 25 reads "2.5" while the
    // function is on.
    void idleSwitchShown_data() {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("rpm");
        QTest::addColumn<QString>("delay");
        QTest::newRow("3000 rpm") << 1 << 1250 << "3000" << local("2.5");
        QTest::newRow("100 rpm") << 1 << 37500 << "100" << local("2.5");
        QTest::newRow("period 0 names no speed") << 1 << 0 << Six << local("2.5");
        QTest::newRow("off") << 0 << 1250 << Six << Seven;
    }
    // Return-to-gas is set on in every row, so returnToGas following enabled shows the view clears
    // it whenever the idle switch is off.
    void idleSwitchShown() {
        QFETCH(int, enabled);
        QFETCH(int, period);
        QFETCH(QString, rpm);
        QFETCH(QString, delay);
        EcuBlocks blocks;
        blocks.OptionFlags[IdleSwitchEnableFlag] = enabled;
        blocks.OptionFlags[ReturnToGasEnableFlag] = 1;
        setConfigPair(blocks, IdleSwitchPeriodLow, period);
        blocks.ConfigBlock[ReturnToGasDelayPos] = 25;
        const IdleSwitchView view = idleSwitchView(blocks);
        QCOMPARE(view.on, enabled == 1);
        QCOMPARE(view.rpm, rpm);
        QCOMPARE(view.delay, delay);
        QCOMPARE(view.returnToGas, enabled == 1);  // cleared with the function off
    }

    // Voltage 56832 with calibration 17840 reads "5.7"; the power-turn time word 65000 reads
    // "32.5", that is 2000 per second, and the rpm word prints as stored.
    void injectorAndPowerTurnShown() {
        EcuBlocks blocks;
        blocks.OptionFlags[SemiGroupFlag] = 1;
        setConfigPair(blocks, InjectorPeakTimeLow, 16000);   // 8 ms
        setConfigPair(blocks, PeakTimeCorrectionLow, 1000);  // less 0.754 ms
        setConfigPair(blocks, InjectorVoltageCalLow, 17840);
        setConfigPair(blocks, InjectorVoltageLow, 56832);
        blocks.DataBlock[PowerTurnTimeWord] = 65000;
        blocks.DataBlock[PowerTurnRpmWord] = 3500;
        // Peak time shows the stored time less the correction: 8 ms minus 0.754 ms is 7.246,
        // printed with one decimal as "7.2".
        const InjectorView injector = injectorView(blocks);
        QCOMPARE(injector.semiGroup, 1);
        QCOMPARE(injector.peakTime, local("7.2"));
        QCOMPARE(injector.voltage, local("5.7"));
        const PowerTurnView power = powerTurnView(blocks);
        QCOMPARE(power.time, local("32.5"));
        QCOMPARE(power.rpm, "3500");
    }

    // Only the distance from 128 counts: 192 and 64, each 64 away, both give 137 (136.53 rounded),
    // and 128 gives 0 at any time. A zero resolving time does not divide by zero; it yields 255
    // with enrichment and 0 without, and results are capped at 255.
    void decaySteps_data() {
        QTest::addColumn<float>("enrichment");
        QTest::addColumn<float>("resolve");
        QTest::addColumn<int>("decay");
        QTest::newRow("50 % over 1 s") << 192.f << 20.f << 137;  // 136.53
        QTest::newRow("no enrichment") << 128.f << 20.f << 0;
        QTest::newRow("lean side") << 64.f << 20.f << 137;
        QTest::newRow("limited to 255") << 255.f << 1.f << 255;
        QTest::newRow("resolving time 0") << 192.f << 0.f << 255;
        QTest::newRow("resolving time 0, no enrichment") << 128.f << 0.f << 0;
    }
    void decaySteps() {
        QFETCH(float, enrichment);
        QFETCH(float, resolve);
        QFETCH(int, decay);
        QCOMPARE(decayStep(enrichment, resolve), decay);
    }

    // Both tip groups share the enrichment and resolving-time rules.
    void enrichmentSteps_data() {
        // Each row steps one group's enrichment and checks the decay step was recomputed from the
        // new enrichment and a resolving time of 20.
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("enrichment");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stepped");
        QTest::addColumn<int>("decay");  // with a resolving time of 20
        // Enrichment moves by one, e.g. 128 to 129 giving decay 2; plus from 254 or 255 and minus
        // from 2 or 1 leave it put, yet the decay is still rewritten, here 255.
        QTest::newRow("128 +") << 0 << 128 << 0 << 129 << 2;
        QTest::newRow("191 + reaches 50 %") << 1 << 191 << 0 << 192 << 137;
        QTest::newRow("254 + stays") << 0 << 254 << 0 << 254 << 255;
        QTest::newRow("255 + stays") << 1 << 255 << 0 << 255 << 255;
        QTest::newRow("2 - stays") << 0 << 2 << 1 << 2 << 255;
        QTest::newRow("1 - stays") << 1 << 1 << 1 << 1 << 255;
        QTest::newRow("129 -") << 0 << 129 << 1 << 128 << 0;
    }
    void enrichmentSteps() {
        QFETCH(int, group);
        QFETCH(int, enrichment);
        QFETCH(int, index);
        QFETCH(int, stepped);
        QFETCH(int, decay);
        const TipPositions &g = groupOf(group);
        EcuBlocks blocks;
        blocks.ConfigBlock[g.enrichment] = float(enrichment);
        blocks.ConfigBlock[g.resolveTime] = 20;
        stepTipEnrichment(blocks, g, index);
        QCOMPARE(position(blocks, g.enrichment), stepped);
        QCOMPARE(position(blocks, g.decayStep), decay);
    }

    // A step is undone when minus would push the decay past 255 (192 at 11 keeps 11 and decay 248)
    // or when plus has no enrichment to resolve (128); minus never leaves a positive time below 1
    // and keeps a stored 0 at 0.
    void resolveTimeSteps_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("enrichment");
        QTest::addColumn<int>("resolve");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stepped");
        QTest::addColumn<int>("decay");
        QTest::newRow("192, 20 +") << 0 << 192 << 20 << 0 << 21 << 130;
        QTest::newRow("decay would exceed 255: - undone") << 1 << 192 << 11 << 1 << 11 << 248;
        QTest::newRow("no enrichment: + undone") << 0 << 128 << 5 << 0 << 5 << 0;
        QTest::newRow("no enrichment: - allowed") << 1 << 128 << 5 << 1 << 4 << 0;
        QTest::newRow("never 0") << 0 << 128 << 1 << 1 << 1 << 0;
        // Plus lowers the decay, so it is kept even though the decay stays capped at 255.
        QTest::newRow("already above 255, +") << 1 << 255 << 10 << 0 << 11 << 255;
        QTest::newRow("stored 0, -: never negative") << 0 << 128 << 0 << 1 << 0 << 0;
        // A stored 0 steps up to 1, and the decay for enrichment 192 at that time caps at 255.
        QTest::newRow("stored 0, +") << 1 << 192 << 0 << 0 << 1 << 255;
    }
    // The decay position is checked too, so an undone step must still leave a decay that matches
    // the kept time.
    void resolveTimeSteps() {
        QFETCH(int, group);
        QFETCH(int, enrichment);
        QFETCH(int, resolve);
        QFETCH(int, index);
        QFETCH(int, stepped);
        QFETCH(int, decay);
        const TipPositions &g = groupOf(group);
        EcuBlocks blocks;
        blocks.ConfigBlock[g.enrichment] = float(enrichment);
        blocks.ConfigBlock[g.resolveTime] = float(resolve);
        stepTipResolveTime(blocks, g, index);
        QCOMPARE(position(blocks, g.resolveTime), stepped);
        QCOMPARE(position(blocks, g.decayStep), decay);
    }

    // DeltaRPM steps by 7 between 7 and 1995; minus from a stored 0 ends at 7 and minus from 65535
    // ends at 1995.
    void deltaRpmSteps_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stepped");
        QTest::newRow("7 + moves by 7") << 7 << 0 << 14;
        QTest::newRow("7 - stays") << 7 << 1 << 7;
        QTest::newRow("1995 + stays") << 1995 << 0 << 1995;
        QTest::newRow("1995 -") << 1995 << 1 << 1988;
        QTest::newRow("stored 0 -") << 0 << 1 << 7;
        QTest::newRow("stored 65535 -") << 65535 << 1 << 1995;
    }
    void deltaRpmSteps() {
        QFETCH(int, stored);
        QFETCH(int, index);
        QFETCH(int, stepped);
        EcuBlocks blocks;
        setConfigPair(blocks, TipOut.threshold, stored);
        stepTipOutDeltaRpm(blocks, index);
        QCOMPARE(configPair(blocks, TipOut.threshold), stepped);
    }

    // The rows compare positions 67 to 70 after one step; speeds move by 20 rpm between 100 and
    // 3000.
    void idleRpmSteps_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("positions");  // 67, 68, 69, 70
        QTest::newRow("3000 + stays") << 1250 << 0 << QList<int>{226, 4, 185, 4};
        // 2980 plus reaches the 3000 ceiling, so its positions equal those of 3000 plus.
        QTest::newRow("2980 +") << 3750000 / 2980 << 0 << QList<int>{226, 4, 185, 4};
        QTest::newRow("100 - stays") << 37500 << 1 << QList<int>{124, 146, 62, 73};
        // A period of 65535 names about 57 rpm, below the floor; plus lands on 100, matching the
        // 100 minus row.
        QTest::newRow("stored 57 rpm +") << 65535 << 0 << QList<int>{124, 146, 62, 73};
        QTest::newRow("period 0 starts from 1000 rpm") << 0 << 0 << QList<int>{92, 14, 20, 13};
    }
    void idleRpmSteps() {
        QFETCH(int, period);
        QFETCH(int, index);
        QFETCH(QList<int>, positions);
        EcuBlocks blocks;
        setConfigPair(blocks, IdleSwitchPeriodLow, period);
        stepIdleSwitchRpm(blocks, index);
        const QList<int> stored{position(blocks, 67), position(blocks, 68), position(blocks, 69),
                                position(blocks, 70)};
        QCOMPARE(stored, positions);
    }

    // Every speed the steps reach reads back as itself, in the box and in the next step.
    void everyIdleRpmSurvivesWriteAndRead() {
        // Walks every multiple of 20 from 100 up to 3000 and back, so each integer period 3750000
        // / rpm must read back as the same speed, with the upper period written for rpm + 100.
        EcuBlocks blocks;
        blocks.OptionFlags[IdleSwitchEnableFlag] = 1;
        setConfigPair(blocks, IdleSwitchPeriodLow, 37500);
        stepIdleSwitchRpm(blocks, 1);  // the floor holds and writes the upper period
        // For example 2980 stores 3750000 / 2980 = 1258; 3750000 / 1258 is 2980.9, yet the box
        // must read 2980.
        for (int rpm = 100; rpm <= 3000; rpm += 20) {
            QCOMPARE(idleSwitchView(blocks).rpm, QString::number(rpm));
            QCOMPARE(configPair(blocks, IdleSwitchPeriodLow), 3750000 / rpm);
            QCOMPARE(configPair(blocks, IdleSwitchPeriodHighLow), 3750000 / (rpm + 100));
            stepIdleSwitchRpm(blocks, 0);
        }
        // The downward pass checks only the text, relying on the upward pass for the stored
        // periods.
        for (int rpm = 3000; rpm >= 100; rpm -= 20) {
            QCOMPARE(idleSwitchView(blocks).rpm, QString::number(rpm));
            stepIdleSwitchRpm(blocks, 1);
        }
    }

    // Peak time steps by 200, 0.1 ms at 2000 per ms, between 12000 (6.0 ms) and 21200 (10.6 ms).
    void peakTimeSteps_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stepped");
        QTest::newRow("10.6 + stays") << 21200 << 0 << 21200;
        QTest::newRow("6.0 - stays") << 12000 << 1 << 12000;
        QTest::newRow("8.0 +") << 16000 << 0 << 16200;
        // 21300 (10.65 ms) is taken as its shown 10.6, so plus leaves it on 21200 instead of
        // moving up.
        QTest::newRow("10.65 reads 10.6, + stays") << 21300 << 0 << 21200;
        // Below the floor, plus pulls 5000 (2.5 ms) straight up to 12000 rather than adding one
        // step.
        QTest::newRow("stored 2.5 ms pulled in") << 5000 << 0 << 12000;
    }
    void peakTimeSteps() {
        QFETCH(int, stored);
        QFETCH(int, index);
        QFETCH(int, stepped);
        EcuBlocks blocks;
        setConfigPair(blocks, InjectorPeakTimeLow, stored);
        stepInjectorPeakTime(blocks, index);
        QCOMPARE(configPair(blocks, InjectorPeakTimeLow), stepped);
    }

    // The voltage pair is stepped while the calibration pair is only read; one shown tenth is 475
    // stored in both plus rows (56832 to 57307, 63574 to 64049).
    void voltageSteps_data() {
        QTest::addColumn<int>("calibration");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stepped");
        QTest::addColumn<QString>("shown");
        QTest::newRow("5.7 +") << 17840 << 56832 << 0 << 57307 << local("5.8");
        QTest::newRow("6.0 +") << 21365 << 63574 << 0 << 64049 << local("6.1");
        QTest::newRow("floor of the stored value") << 17840 << 46000 << 1 << 46000 << local("3.4");
        // At 7.4 plus cannot go higher; 64906 is rewritten as 64905, which still reads 7.4.
        QTest::newRow("7.4 + stays") << 17840 << 64906 << 0 << 64905 << local("7.4");
        // With calibration 21365 the top stored value 65535 reads only 6.4, and plus leaves it
        // there.
        QTest::newRow("ceiling of the stored value") << 21365 << 65535 << 0 << 65535 << local("6.4");
    }
    void voltageSteps() {
        QFETCH(int, calibration);
        QFETCH(int, stored);
        QFETCH(int, index);
        QFETCH(int, stepped);
        QFETCH(QString, shown);
        EcuBlocks blocks;
        setConfigPair(blocks, InjectorVoltageCalLow, calibration);
        setConfigPair(blocks, InjectorVoltageLow, stored);
        stepInjectorVoltage(blocks, index);
        QCOMPARE(configPair(blocks, InjectorVoltageLow), stepped);
        QCOMPARE(configPair(blocks, InjectorVoltageCalLow), calibration);
        QCOMPARE(injectorView(blocks).voltage, shown);
    }
    // The five pairs through their option groups: the plain clamps at their edges and
    // a rule of its own, each click showing its group, also with no option selected.
    void pairs_data() {
        QTest::addColumn<int>("pair");    // 0 tip-in, 1 tip-out, 2 idle switch, 3 injector, 4 power turn
        QTest::addColumn<int>("option");  // -1 none selected
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("word");   // a data word, else a configuration position
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("DeltaTonP 200 +") << 0 << 0 << 0 << false << 59 << 200 << 200;
        QTest::newRow("DeltaTonP 1 -") << 0 << 0 << 1 << false << 59 << 1 << 1;
        QTest::newRow("tip-in enrichment 128 +") << 0 << 1 << 0 << false << 60 << 128 << 129;
        QTest::newRow("tip-in stay 255 +") << 0 << 2 << 0 << false << 38 << 255 << 255;
        QTest::newRow("tip-out stay 1 -") << 1 << 2 << 1 << false << 66 << 1 << 1;
        QTest::newRow("tip-out DeltaRPM 7 -") << 1 << 0 << 1 << false << 61 << 7 << 7;
        QTest::newRow("return delay 255 +") << 2 << 1 << 0 << false << 71 << 255 << 255;
        QTest::newRow("return delay 1 -") << 2 << 1 << 1 << false << 71 << 1 << 1;
        QTest::newRow("power-turn time 65000 +") << 4 << 0 << 0 << true << 13 << 65000 << 65000;
        QTest::newRow("power-turn time 20000 -") << 4 << 0 << 1 << true << 13 << 20000 << 20000;
        // Power-turn time moves by 1000 per click between 20000 and 65000; the rpm word stays
        // between 0 and 8000.
        QTest::newRow("power-turn time 30000 +") << 4 << 0 << 0 << true << 13 << 30000 << 31000;
        QTest::newRow("power-turn rpm 0 -") << 4 << 1 << 1 << true << 12 << 0 << 0;
        QTest::newRow("power-turn rpm 8000 +") << 4 << 1 << 0 << true << 12 << 8000 << 8000;
        // With no option selected nothing moves and outcome.ran is false, yet a formatter is still
        // returned so the group is shown.
        QTest::newRow("no option") << 3 << -1 << 0 << false << 31 << 100 << 100;
    }
    void pairs() {
        QFETCH(int, pair);
        QFETCH(int, option);
        QFETCH(int, button);
        QFETCH(bool, word);
        QFETCH(int, place);
        QFETCH(int, before);
        QFETCH(int, after);
        // Groups and formatters are listed in the order of the pair column, so each click must
        // report the formatter of its own group.
        const StepGroup *groups[] = {&tipInSteps(), &tipOutSteps(), &idleSwitchSteps(), &injectorSteps(),
                                     &powerTurnSteps()};
        const Formatter formatters[] = {Formatter::tipin, Formatter::tipout, Formatter::idlertn, Formatter::isit,
                                        Formatter::powerturn};
        EcuBlocks blocks;
        // A reference into the chosen block, so reading value after the click sees whatever the
        // step wrote there.
        float &value = word ? blocks.DataBlock[size_t(place)] : blocks.ConfigBlock[size_t(place)];
        value = float(before);
        // An option of -1 becomes std::nullopt; the button column is cast to StepButton, 0 for
        // plus and 1 for minus.
        const StepOutcome outcome = clickPair(*groups[pair], option < 0 ? std::nullopt : std::optional<int>(option),
                                              StepButton(button), blocks);
        QCOMPARE(int(value), after);
        QCOMPARE(outcome.ran, option >= 0);
        QVERIFY(outcome.formatter);
        QCOMPARE(*outcome.formatter, formatters[pair]);
    }
};

QTEST_GUILESS_MAIN(TestComfortRules)
#include "test_comfortrules.moc"
