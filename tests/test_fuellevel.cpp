/*
 * Checks the fuel level page's logic on bare EcuBlocks, with no widgets. The threshold test seeds
 * ConfigBlock with 150, puts a start value into one of entries 7 to 10, and presses a StepButton
 * through clickPair. It then checks the outcome flags, the formatter and that no other entry
 * moved. sevyeTexts is read for the four thresholds and entry 72. enterLevelSetting parses typed
 * text into entry 72 and reports the refusal flag, the changed flag and the text to show.
 */
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "settings/fuellevel.h"
#include <QTest>

// QTest::addColumn and QFETCH need StepButton registered as a metatype; without this the data
// table does not compile.
Q_DECLARE_METATYPE(StepButton)

namespace {
// Expected texts are written with '.' and converted here to the platform's decimal separator, so
// the comparisons hold under any locale.
QString local(QString text) {
    text.replace(QLatin1Char('.'), platform::decimalSeparator());
    return text;
}
}  // namespace

// The fuel level page without its controls: the four thresholds' steps, what sevye
// shows, and the level setting typed into its box.
class TestFuelLevel : public QObject {
    Q_OBJECT
private slots:
    void thresholdSteps_data() {
        QTest::addColumn<float>("start");
        QTest::addColumn<StepButton>("button");
        QTest::addColumn<float>("expected");
        QTest::addColumn<bool>("changed");
        // The thresholds keep to 128..254: a step that would leave the range leaves the value as
        // it is and reports changed as false.
        QTest::newRow("253 +") << 253.f << StepButton::Plus << 254.f << true;
        QTest::newRow("254 + stays") << 254.f << StepButton::Plus << 254.f << false;
        QTest::newRow("129 -") << 129.f << StepButton::Minus << 128.f << true;
        QTest::newRow("128 - stays") << 128.f << StepButton::Minus << 128.f << false;
        // A stored value below the range: the first step of either button sets 128.
        QTest::newRow("100 +") << 100.f << StepButton::Plus << 128.f << true;
        QTest::newRow("100 -") << 100.f << StepButton::Minus << 128.f << true;
        // A value above the range steps down into it, so 255 minus gives 254.
        QTest::newRow("255 -") << 255.f << StepButton::Minus << 254.f << true;
    }
    void thresholdSteps() {
        QFETCH(float, start);
        QFETCH(StepButton, button);
        QFETCH(float, expected);
        QFETCH(bool, changed);
        for (int k = 0; k < 4; ++k) {
            EcuBlocks blocks;
            // Filling with 150 lets the loop below detect any stray write to a neighbouring entry.
            blocks.ConfigBlock.fill(150);
            blocks.ConfigBlock[7 + k] = start;
            const StepOutcome outcome = clickPair(levelThresholdSteps(), k, button, blocks);
            QVERIFY(outcome.ran);
            QCOMPARE(outcome.changed, changed);
            QCOMPARE(outcome.formatter, std::optional(Formatter::sevye));
            QCOMPARE(blocks.ConfigBlock[7 + k], expected);
            // Only the first 75 entries are checked, and every one except the stepped entry must
            // still hold 150.
            for (int other = 0; other < 75; ++other)
                if (other != 7 + k)
                    QCOMPARE(blocks.ConfigBlock[other], 150.f);
        }
    }

    // The shown texts fit (value - 128) / 24: 254 gives 126 / 24 = 5.25, and 100 gives -28 / 24 =
    // -1.1667, shown as -1.17. Entry 72 is not scaled.
    void sevyeShowsStoredValues() {
        EcuBlocks blocks;
        blocks.ConfigBlock[7] = 128;
        blocks.ConfigBlock[8] = 254;
        blocks.ConfigBlock[9] = 100;  // below the range: shown as it is, negative
        blocks.ConfigBlock[10] = 129;
        blocks.ConfigBlock[72] = 110;
        const auto texts = sevyeTexts(blocks);
        QCOMPARE(texts[0], QStringLiteral("0"));
        QCOMPARE(texts[1], local("5.25"));
        QCOMPARE(texts[2], local("-1.17"));
        QCOMPARE(texts[3], local("0.04"));  // 1 / 24 = 0.0417
        QCOMPARE(texts[4], QStringLiteral("110"));
    }

    // A plain number from 10 to 255 is taken, made whole; anything else is refused and
    // the stored value stays (110 here): one rule, the one the refusal message says.
    void levelSettingEntry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("as typed") << "110" << 110.f << false;
        QTest::newRow("the floor") << "10" << 10.f << false;
        // Rounding is half to even, so 12.5 goes down to 12 and 13.5 goes up to 14.
        QTest::newRow("half to even") << "12.5" << 12.f << false;
        QTest::newRow("half up to even") << "13.5" << 14.f << false;
        QTest::newRow("a decimal comma") << "13,5" << 14.f << false;
        QTest::newRow("blanks around") << " 42 " << 42.f << false;
        QTest::newRow("the byte's top") << "255" << 255.f << false;
        // The range is judged on the typed value before rounding: 254.6 passes and rounds to 255,
        // while 255.4 (row below) would round to 255 but is refused.
        QTest::newRow("a fraction under the top") << "254.6" << 255.f << false;
        QTest::newRow("below the floor") << "5" << 110.f << true;
        // 9.6 would round to 10, yet it is refused because the typed value is below 10.
        QTest::newRow("a fraction under the floor") << "9.6" << 110.f << true;
        QTest::newRow("a fraction over the top") << "255.4" << 110.f << true;
        QTest::newRow("above a byte") << "300" << 110.f << true;
        QTest::newRow("far above") << "99999999999999999999" << 110.f << true;
        QTest::newRow("no number") << "abc" << 110.f << true;
        QTest::newRow("empty") << "" << 110.f << true;
        QTest::newRow("negative") << "-4" << 110.f << true;
        QTest::newRow("exponent") << "1e2" << 110.f << true;
        QTest::newRow("trailing text") << "42 l" << 110.f << true;
    }
    void levelSettingEntry() {
        QFETCH(QString, typed);
        QFETCH(float, stored);
        QFETCH(bool, refused);
        EcuBlocks blocks;
        blocks.ConfigBlock[72] = 110;
        const LevelSettingEntry entry = enterLevelSetting(blocks, typed);
        QCOMPARE(blocks.ConfigBlock[72], stored);
        QCOMPARE(entry.refused, refused);
        // changed is true only when the stored value ends up different from 110, so a refusal, or
        // typing 110, reports no change.
        QCOMPARE(entry.changed, stored != 110.f);
        // The returned text is always the stored value's text, so a refused entry shows 110 again.
        QCOMPARE(entry.text, platform::numberText(stored));
    }
};

// No application object is created, since none of these functions needs widgets.
QTEST_APPLESS_MAIN(TestFuelLevel)
#include "test_fuellevel.moc"
