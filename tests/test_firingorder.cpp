/*
 * Checks the injection-type rules without an application object. These cover the twelve list items
 * and their one-hot codes at configuration positions 57 and 58, the semi-group flag that follows
 * from them, and how a seven-byte ECU answer picks a list row. withCode builds blocks with only
 * those two positions set. The round trip writes each item through selectInjectionType and reads
 * it back through firingOrderItem and tipiView. codeToItem covers stored codes directly, including
 * precedence and unknown values. The detection tests feed raw answers to detectInjectionType.
 */
#include "settings/ecublocks.h"
#include "settings/firingorder.h"
#include "settings/vehiclesettings.h"
#include <QTest>

namespace {
// Every other position keeps the EcuBlocks default.
EcuBlocks withCode(float a, float b) {
    EcuBlocks blocks;
    blocks.ConfigBlock[57] = a;
    blocks.ConfigBlock[58] = b;
    return blocks;
}
}  // namespace

// The injection types: list item ↔ stored code, the semi/full-group rule, and the ECU's
// answer to the injection-type query.
class TestFiringOrder : public QObject {
    Q_OBJECT
private slots:
    // Choosing each item stores its code, and the stored code selects the item again.
    void everyItemRoundTrips() {
        // Row n belongs to item n. Exactly one of its two codes is set, as a single bit. Items 8
        // and 9 are the three-cylinder ones, and items 1, 2, 8, 9, 10 and 11 are semi-grouped.
        const struct { int code57, code58, semi; const char *cylinders; } rows[12] = {
            {128, 0, 0, "4"}, {8, 0, 1, "4"}, {1, 0, 1, "4"}, {16, 0, 0, "4"},
            {32, 0, 0, "4"},  {64, 0, 0, "4"}, {0, 1, 0, "4"}, {0, 2, 0, "4"},
            {0, 4, 1, "3"},   {0, 8, 1, "3"},  {2, 0, 1, "4"}, {4, 0, 1, "4"},
        };
        for (int item = 0; item < 12; ++item) {
            // Starting from 99 in both positions shows any position the item fails to overwrite,
            // since 99 is no row's code.
            EcuBlocks blocks = withCode(99, 99);
            const int semi = selectInjectionType(blocks, item, std::nullopt);
            QCOMPARE(blocks.ConfigBlock[57], float(rows[item].code57));
            QCOMPARE(blocks.ConfigBlock[58], float(rows[item].code58));
            QCOMPARE(semi, rows[item].semi);
            // The semi flag is kept twice: in OptionFlags[2] and as bit 2 (value 4) of the
            // OptionByteA position.
            QCOMPARE(blocks.OptionFlags[2], rows[item].semi);
            QCOMPARE(int(blocks.ConfigBlock[OptionByteA]) & 4, rows[item].semi * 4);
            QCOMPARE(cylinderText(item), QString::fromLatin1(rows[item].cylinders));
            QCOMPARE(firingOrderItem(blocks), std::optional(item));
            QCOMPARE(tipiView(blocks).cylinders, QString::fromLatin1(rows[item].cylinders));
        }
    }

    void codeToItem_data() {
        QTest::addColumn<float>("code57");
        QTest::addColumn<float>("code58");
        QTest::addColumn<int>("item");  // -1: no item, the list keeps its selection
        QTest::addColumn<int>("semi");
        // Position 58's 4 is item 8. It wins over 57's 1, which alone would give item 2.
        QTest::newRow("58 wins over 57") << 1.f << 4.f << 8 << 1;
        QTest::newRow("58 wins, sequential") << 16.f << 2.f << 7 << 0;
        QTest::newRow("57 alone") << 128.f << 0.f << 0 << 0;
        // A 3 at position 58 is not one of its codes, so 57's 32 decides, giving item 4.
        QTest::newRow("57 listed, 58 not") << 32.f << 3.f << 4 << 0;
        QTest::newRow("nothing stored") << 0.f << 0.f << -1 << 0;
        QTest::newRow("not one-hot") << 3.f << 0.f << -1 << 0;
        // 16 is a code of position 57's list (item 3), so at position 58 it selects nothing.
        QTest::newRow("58 value of 57's list") << 0.f << 16.f << -1 << 0;
        QTest::newRow("semi by 58 alone") << 0.f << 8.f << 9 << 1;
        // 57's 2 gives item 10 and semi 1, while the unknown 5 at position 58 is passed over.
        QTest::newRow("semi by 57, 58 unknown") << 2.f << 5.f << 10 << 1;
    }
    void codeToItem() {
        QFETCH(float, code57);
        QFETCH(float, code58);
        QFETCH(int, item);
        QFETCH(int, semi);
        const EcuBlocks blocks = withCode(code57, code58);
        QCOMPARE(firingOrderItem(blocks), item < 0 ? std::nullopt : std::optional(item));
        QCOMPARE(semiGroupOf(blocks), semi);
    }

    // The twelve answers the ECU gives, each against the row of the list it selects.
    void detectionAnswers_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("byte4");
        QTest::addColumn<int>("byte5");
        QTest::addColumn<int>("name");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("pictures");  // b r g y, - for no injector
        // A nonzero byte 3 picks a grouped row. For example, 0x06 gives item 10, " 12 - 34 ", with
        // two blue and two red injectors.
        QTest::newRow("06") << 0x06 << 0 << 0 << 1 << " 12 - 34 " << 10 << "bbrr";
        QTest::newRow("0A") << 0x0A << 0 << 0 << 1 << " 13 - 24 " << 11 << "brbr";
        QTest::newRow("03") << 0x03 << 0 << 0 << 1 << " 14 - 23 " << 1 << "brrb";
        QTest::newRow("0F") << 0x0F << 0x55 << 0x66 << 2 << " 1234 " << 2 << "bbbb";
        // With byte 3 at zero, bytes 4 and 5 together pick the sequential order. For example, 0x21
        // then 0x84 gives 1-2-3-4, which is item 3.
        QTest::newRow("21 84") << 0 << 0x21 << 0x84 << 0 << " 1-2-3-4 " << 3 << "brgy";
        QTest::newRow("21 48") << 0 << 0x21 << 0x48 << 0 << " 1-2-4-3 " << 4 << "brgy";
        // The three-cylinder rows leave the fourth injector picture as the '-' file.
        QTest::newRow("21 14") << 0 << 0x21 << 0x14 << 0 << " 1-2-3 " << 8 << "brg-";
        QTest::newRow("81 42") << 0 << 0x81 << 0x42 << 0 << " 1-4-2-3 " << 6 << "brgy";
        QTest::newRow("81 24") << 0 << 0x81 << 0x24 << 0 << " 1-4-3-2 " << 7 << "brgy";
        QTest::newRow("41 28") << 0 << 0x41 << 0x28 << 0 << " 1-3-4-2 " << 0 << "brgy";
        QTest::newRow("41 82") << 0 << 0x41 << 0x82 << 0 << " 1-3-2-4 " << 5 << "brgy";
        QTest::newRow("41 12") << 0 << 0x41 << 0x12 << 0 << " 1-3-2 " << 9 << "brg-";
        // Bytes 4 and 5 here would give 1-3-4-2, but the nonzero mask is examined first.
        QTest::newRow("mask before order") << 0x06 << 0x41 << 0x28 << 1 << " 12 - 34 " << 10 << "bbrr";
    }
    void detectionAnswers() {
        QFETCH(int, mask);
        QFETCH(int, byte4);
        QFETCH(int, byte5);
        QFETCH(int, name);
        QFETCH(QString, order);
        QFETCH(int, item);
        QFETCH(QString, pictures);
        // Bytes 0, 1, 2 and 6 are not examined.
        const auto row = detectInjectionType({0xAB, 0xCD, 0xEF, mask, byte4, byte5, 0x99});
        QVERIFY(row);
        QCOMPARE(int(row->name), name);
        QCOMPARE(QString::fromLatin1(row->order), order);
        QCOMPARE(row->item, item);
        // Each letter of the pictures column names one injector's bitmap, in injector order.
        const QHash<QChar, QString> files = {{'b', "injblu.bmp"}, {'r', "injred.bmp"},
                                             {'g', "injgrn.bmp"}, {'y', "injyel.bmp"},
                                             {'-', "injdum.bmp"}};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(QString::fromLatin1(row->pictures[size_t(i)]), files[pictures[i]]);
    }

    void unknownAnswers() {
        const InjectionAnswer unknown[] = {
            {0, 0, 0, 0, 0x21, 0x24, 0},  // 24 belongs only to 81
            {0, 0, 0, 0x05, 0x41, 0x84, 0},
            {0, 0, 0, 0, 0, 0, 0},
            {0x21, 0x84, 0x06, 0, 0, 0, 0x0F},  // the right bytes at the wrong places
        };
        // Every one of these answers must yield an empty optional.
        for (const auto &answer : unknown)
            QVERIFY(!detectInjectionType(answer));
    }
};

QTEST_APPLESS_MAIN(TestFiringOrder)
#include "test_firingorder.moc"
