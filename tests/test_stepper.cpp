#include "settings/ecublocks.h"
#include "settings/stepper.h"
#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(StepButton)

namespace {
constexpr StepButton Plus = StepButton::Plus, Minus = StepButton::Minus;

StepRule byteRule(std::optional<Bound> floor, std::optional<Bound> ceiling, double step = 1) {
    StepRule rule;
    rule.value = byteAt(5);
    rule.step = step;
    rule.floor = floor;
    rule.ceiling = ceiling;
    return rule;
}
}  // namespace

// The "+"/"-" engine every parameter page's pairs share: bounds that clamp or undo, the
// rule's own reshaping and derived writes, and the stores that never leave a position
// that is not a byte.
class TestStepper : public QObject {
    Q_OBJECT
private slots:
    void bounds_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<StepButton>("button");
        QTest::addColumn<bool>("undo");  // the rule undoes instead of clamping
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("expected");
        // Clamp 20..230, "10 or less becomes 20": reached AT the bound.
        QTest::newRow("clamp: inside") << 100.0 << Plus << false << 10.0 << 110.0;
        QTest::newRow("clamp: reaches the ceiling") << 225.0 << Plus << false << 10.0 << 230.0;
        QTest::newRow("clamp: floor bound lifts to 20") << 20.0 << Minus << false << 10.0 << 20.0;
        QTest::newRow("clamp: stored 5 goes to 15, not lifted") << 5.0 << Plus << false << 10.0 << 15.0;
        QTest::newRow("clamp: stored 25 down to 15 stays") << 25.0 << Minus << false << 10.0 << 15.0;
        // Undo beyond 1..255: reached only BEYOND the bound; the stored value is whole.
        QTest::newRow("undo: 254 up to 255") << 254.0 << Plus << true << 1.0 << 255.0;
        QTest::newRow("undo: 255 up would pass") << 255.0 << Plus << true << 1.0 << 255.0;
        QTest::newRow("undo: 2 down to 1") << 2.0 << Minus << true << 1.0 << 1.0;
        QTest::newRow("undo: 1 down would pass") << 1.0 << Minus << true << 1.0 << 1.0;
        QTest::newRow("undo: 253 up 1.28 made whole") << 253.0 << Plus << true << 1.28 << 254.0;
        QTest::newRow("undo: 254 up 1.28 would pass") << 254.0 << Plus << true << 1.28 << 254.0;
    }
    void bounds() {
        QFETCH(double, start);
        QFETCH(StepButton, button);
        QFETCH(bool, undo);
        QFETCH(double, step);
        QFETCH(double, expected);
        const StepRule rule = undo ? byteRule(Bound{1, {}}, Bound{255, {}}, step)
                                   : byteRule(Bound{10, 20}, Bound{230, 230}, step);
        EcuBlocks blocks;
        blocks.ConfigBlock[5] = float(start);
        applyStep(rule, button, blocks);
        QCOMPARE(double(blocks.ConfigBlock[5]), expected);
    }

    // A step that would leave a value the block cannot hold is refused whole: the
    // block keeps what it had and nothing derives from it.
    void storesRefuseWhatIsNotAByteOrWord() {
        int derived = 0;
        StepRule rule = byteRule({}, {});
        rule.derive = [&](EcuBlocks &) { ++derived; };
        EcuBlocks blocks;
        blocks.ConfigBlock[5] = 255;
        QVERIFY(!applyStep(rule, Plus, blocks));
        QCOMPARE(blocks.ConfigBlock[5], 255.0f);
        blocks.ConfigBlock[5] = 0;
        QVERIFY(!applyStep(rule, Minus, blocks));
        QCOMPARE(blocks.ConfigBlock[5], 0.0f);
        QCOMPARE(derived, 0);
        QVERIFY(applyStep(rule, Plus, blocks));
        QCOMPARE(derived, 1);

        QVERIFY(!storePair(blocks, 2, 65536));
        QVERIFY(!storeWord(blocks, 16, -1));
        QVERIFY(!storeByte(blocks, 5, std::nan("")));
        QVERIFY(!storeByte(blocks, 5, INFINITY));
        QCOMPARE(blocks.ConfigBlock[5], 1.0f);
        // Fractions are made whole, a half going to the even neighbour.
        QVERIFY(storeByte(blocks, 5, 2.5));
        QCOMPARE(blocks.ConfigBlock[5], 2.0f);
        QVERIFY(storeByte(blocks, 5, 254.5));
        QCOMPARE(blocks.ConfigBlock[5], 254.0f);
        QVERIFY(!storeByte(blocks, 5, 255.5));
        QVERIFY(storePair(blocks, 2, 1388));
        QCOMPARE(blocks.ConfigBlock[2], 108.0f);
        QCOMPARE(blocks.ConfigBlock[3], 5.0f);
        QCOMPARE(pairValue(blocks, 2), 1388.0);
    }

    // The rule's reshaping runs between the step and the bounds; derived writes after
    // the store, from the stored value.
    void reshapeAndDerive() {
        StepRule rule = byteRule(Bound{0, 1}, Bound{255, 254}, -1);  // "+" lowers the raw value
        rule.reshape = [](const EcuBlocks &, double before, double stepped) {
            return stepped < 211 ? stepped + (stepped - before) : stepped;
        };
        rule.derive = [](EcuBlocks &b) { b.ConfigBlock[6] = b.ConfigBlock[5] / 2; };
        const struct { float start; StepButton button; float expected; } cases[] = {
            {212, Plus, 211}, {211, Plus, 209}, {210, Minus, 211}, {209, Minus, 211}, {1, Plus, 1},
        };
        for (const auto &c : cases) {
            EcuBlocks blocks;
            blocks.ConfigBlock[5] = c.start;
            applyStep(rule, c.button, blocks);
            QCOMPARE(blocks.ConfigBlock[5], c.expected);
            QCOMPARE(blocks.ConfigBlock[6], c.expected / 2);
        }
    }

    void scaledValues() {
        const StepValue ms = scaled(wordAt(16), 2000, 1);
        EcuBlocks blocks;
        blocks.DataBlock[16] = 4100;  // 2.05: the half goes to 2.0
        QCOMPARE(ms.read(blocks), 2.0);
        blocks.DataBlock[16] = 4300;  // 2.15 → 2.2
        QCOMPARE(ms.read(blocks), 2.2);
        QVERIFY(ms.store(blocks, 3.9000001));
        QCOMPARE(blocks.DataBlock[16], 7800.0f);
    }

    // A click with no option selected changes nothing and does not count as an edit;
    // the group's every-click formatter still runs. A selected option's own formatter
    // wins over it.
    void clicksOnTheGroup() {
        StepGroup group;
        group.options.push_back(byteRule(Bound{1, 1}, Bound{10, 10}));
        StepRule second = byteRule(Bound{1, 1}, Bound{10, 10});
        second.value = byteAt(6);
        second.formatter = Formatter::gazolu;
        group.options.push_back(second);
        group.everyClick = Formatter::sevye;

        EcuBlocks blocks;
        blocks.ConfigBlock[5] = 10;
        blocks.ConfigBlock[6] = 4;
        const auto before = blocks.ConfigBlock;
        for (std::optional<int> none : {std::optional<int>{}, std::optional<int>{-1}, std::optional<int>{2}}) {
            const StepOutcome outcome = clickPair(group, none, Plus, blocks);
            QVERIFY(!outcome.ran);
            QVERIFY(!outcome.changed);
            QCOMPARE(outcome.formatter, std::optional(Formatter::sevye));
            QCOMPARE(blocks.ConfigBlock, before);
        }
        StepOutcome outcome = clickPair(group, 0, Plus, blocks);  // at its ceiling
        QVERIFY(outcome.ran);
        QVERIFY(!outcome.changed);
        QCOMPARE(outcome.formatter, std::optional(Formatter::sevye));
        outcome = clickPair(group, 1, Minus, blocks);
        QVERIFY(outcome.ran);
        QVERIFY(outcome.changed);
        QCOMPARE(outcome.formatter, std::optional(Formatter::gazolu));
        QCOMPARE(blocks.ConfigBlock[6], 3.0f);
        QCOMPARE(blocks.ConfigBlock[5], 10.0f);
    }
};

QTEST_APPLESS_MAIN(TestStepper)
#include "test_stepper.moc"
