/*
 * Checks enjeksec, which writes one of three preset value sets into EcuBlocks, and flowbul, which
 * sets the two-byte flow constant from the nozzle value in ConfigBlock[52] and the first set flag.
 * Each data row picks a list item, a grouping mode and a firmware version; the test reads the
 * preset back from fixed ConfigBlock positions and DataBlock words. It also checks that nothing
 * else in ConfigBlock changes, and that a repeated or missing selection reports no change.
 */
#include "settings/ecublocks.h"
#include "settings/injectorpresets.h"
#include <QTest>

namespace {
// Positions 31..36 and 43..46, then words 15..17.
using PresetValues = std::array<int, 13>;
constexpr PresetValues Item0 = {176, 54, 176, 69, 0, 222, 208, 7, 18, 18, 9896, 3820, 4600};
constexpr PresetValues Item1 = {64, 56, 117, 83, 86, 248, 208, 7, 18, 18, 12616, 4000, 5260};
constexpr PresetValues Alternative = {224, 46, 176, 69, 176, 179, 208, 7, 18, 18, 12616, 1400, 5260};

// Collects the ten ConfigBlock bytes first and the three DataBlock words after them, in the same
// order as the expected arrays.
PresetValues presetIn(const EcuBlocks &b) {
    PresetValues v{};
    const int positions[] = {31, 32, 33, 34, 35, 36, 43, 44, 45, 46};
    for (int i = 0; i < 10; ++i)
        v[size_t(i)] = int(b.ConfigBlock[positions[i]]);
    for (int i = 0; i < 3; ++i)
        v[size_t(10 + i)] = int(b.DataBlock[15 + i]);
    return v;
}

// Low byte at 41, high byte at 42: 52526 is 205 × 256 + 46.
int flowConstant(const EcuBlocks &b) { return int(256 * b.ConfigBlock[42] + b.ConfigBlock[41]); }
}  // namespace

// Lets a std::array be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(PresetValues)

// The injector presets and the flow constant the vehicle page loads.
class TestInjectorPresets : public QObject {
    Q_OBJECT
private slots:
    void presets_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("semiGroup");
        QTest::addColumn<int>("version");
        QTest::addColumn<PresetValues>("expected");
        QTest::newRow("item 0 sequential") << 0 << 0 << 50 << Item0;
        QTest::newRow("item 1 sequential") << 1 << 0 << 62 << Item1;
        QTest::newRow("item 0 grouped") << 0 << 1 << 62 << Alternative;
        // Rows 40 to 42 show that grouped mode, or item 0 on version 47 and item 1 on version 65,
        // all load the same Alternative set.
        QTest::newRow("item 1 grouped") << 1 << 1 << 2 << Alternative;
        QTest::newRow("item 0 semi firmware 47") << 0 << 0 << 47 << Alternative;
        QTest::newRow("item 1 semi firmware 65") << 1 << 0 << 65 << Alternative;
    }
    void presets() {
        QFETCH(int, item);
        QFETCH(int, semiGroup);
        QFETCH(int, version);
        QFETCH(PresetValues, expected);
        EcuBlocks blocks;
        blocks.VersionCode = version;
        // No expected preset value is 3, so the fill shows whether a position was written.
        blocks.ConfigBlock.fill(3);
        blocks.DataBlock.fill(3);
        blocks.OptionFlags2[5 + item] = 1;  // the list's own flag: the flow constant follows
        // A nozzle of 10 with item 1's flag gives 52526 in the flowConstants table; item 0 is
        // expected to give the same value here.
        blocks.ConfigBlock[52] = 10;
        // Positions 41 to 46 are skipped below because they hold the flow constant and part of the
        // preset.
        const auto before = blocks.ConfigBlock;
        QVERIFY(enjeksec(blocks, item, semiGroup));
        QCOMPARE(presetIn(blocks), expected);
        QCOMPARE(flowConstant(blocks), 52526);
        // Nothing outside the preset and the flow constant moves.
        for (int p = 0; p < 75; ++p)
            if ((p < 31 || p > 36) && (p < 41 || p > 46))
                QCOMPARE(blocks.ConfigBlock[p], before[p]);
        // The values already match, so the call reports no change.
        QVERIFY(!enjeksec(blocks, item, semiGroup));  // the same preset again
    }

    void noInjectorTypeSelected() {
        EcuBlocks blocks;
        blocks.ConfigBlock.fill(3);
        blocks.OptionFlags2[5] = 1;
        const auto before = blocks.ConfigBlock;
        QVERIFY(!enjeksec(blocks, std::nullopt, 0));
        QVERIFY(!enjeksec(blocks, -1, 0));
        QCOMPARE(blocks.ConfigBlock, before);  // the flow constant is not recomputed either
    }

    void flowConstants_data() {
        QTest::addColumn<int>("nozzle");
        QTest::addColumn<int>("flag");  // 0..15 OptionFlags, 16 + i OptionFlags2 i
        QTest::addColumn<int>("expected");
        for (int nozzle = 0; nozzle <= 4; ++nozzle) {
            // Nozzles 0 to 4 all come out at the 65400 limit.
            QTest::addRow("item 0, nozzle %d at the limit", nozzle) << nozzle << 16 + 5 << 65400;
            QTest::addRow("item 1, nozzle %d at the limit", nozzle) << nozzle << 16 + 6 << 65400;
        }
        QTest::newRow("nozzle 5") << 5 << 16 + 5 << 65306;
        QTest::newRow("nozzle 10") << 10 << 16 + 6 << 52526;
        QTest::newRow("nozzle 49") << 49 << 16 + 5 << 15350;
        QTest::newRow("nozzle 4, flag 5") << 4 << 5 << 65172;
        QTest::newRow("nozzle 49, flag 3") << 49 << 3 << 12673;
        QTest::newRow("nozzle 49, flag 4") << 49 << 4 << 13427;
        QTest::newRow("nozzle 49, flag 10") << 49 << 10 << 12673;
        QTest::newRow("nozzle 49, flags2 7") << 49 << 16 + 7 << 14529;
    }
    void flowConstants() {
        QFETCH(int, nozzle);
        QFETCH(int, flag);
        QFETCH(int, expected);
        EcuBlocks blocks;
        blocks.ConfigBlock[52] = float(nozzle);
        if (flag < 16)
            blocks.OptionFlags[size_t(flag)] = 1;
        else
            blocks.OptionFlags2[size_t(flag - 16)] = 1;
        flowbul(blocks);
        QCOMPARE(flowConstant(blocks), expected);
        // The low byte alone is checked as well: 65400 % 256 = 120.
        QCOMPARE(blocks.ConfigBlock[41], float(expected % 256));
    }

    // The first flag set decides, whatever the list shows; a lone flag without a
    // factor keeps the stored constant.
    void flagOrder() {
        EcuBlocks blocks;
        blocks.ConfigBlock[52] = 49;
        blocks.OptionFlags[4] = 1;
        blocks.OptionFlags2[6] = 1;
        flowbul(blocks);
        // 13427 matches the "nozzle 49, flag 4" row, so OptionFlags[4] decides over
        // OptionFlags2[6].
        QCOMPARE(flowConstant(blocks), 13427);

        EcuBlocks lone;
        lone.ConfigBlock[41] = 7;
        lone.ConfigBlock[42] = 9;
        lone.OptionFlags2[4] = 1;
        // With no factor for OptionFlags2[4], flowbul returns false and leaves 9 × 256 + 7 = 2311.
        QVERIFY(!flowbul(lone));
        QCOMPARE(flowConstant(lone), 9 * 256 + 7);
    }
};

// No widgets are built, so no QApplication is created.
QTEST_APPLESS_MAIN(TestInjectorPresets)
#include "test_injectorpresets.moc"
