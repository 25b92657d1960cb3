/*
 * Checks two lookups for the fault codes window, with no ECU involved. The first is which of 64
 * fault texts the four fault words of the data block select, together with configuration position
 * 57. The second is which text file each language index reads. The listed rows set data block
 * words 7 to 10 and position 57, then fill a table in which text n reads "fault n". They compare
 * listedFaults against the expected numbers' texts in order.
 */
#include "settings/ecublocks.h"
#include "shell/faultcodes.h"
#include "shell/languages.h"
#include <QTest>

class FaultCodesTest : public QObject {
    Q_OBJECT
private slots:
    void listed_data();
    void listed();
    void textFile_data();
    void textFile();
};

void FaultCodesTest::listed_data() {
    QTest::addColumn<QList<int>>("words");  // data block words 7..10
    QTest::addColumn<int>("position57");
    QTest::addColumn<QList<int>>("texts");
    // Bit b of word k selects text 16k + b. For example, 0x4001 in word 2 has bits 0 and 14,
    // giving texts 32 and 46.
    QTest::newRow("none set") << QList<int>{0, 0, 0, 0} << 0 << QList<int>{};
    QTest::newRow("bits 0 and 2 of word 0") << QList<int>{5, 0, 0, 0} << 0 << QList<int>{0, 2};
    QTest::newRow("top bit of word 1") << QList<int>{0, 32768, 0, 0} << 0 << QList<int>{31};
    QTest::newRow("words in order") << QList<int>{0x8000, 1, 0x4001, 0} << 0
                                    << QList<int>{15, 16, 32, 46};
    // Word 3 is read only with position 57 at 128. At 64 its bit 0 lists nothing; at 128 the same
    // bit gives text 48, after word 0's text 1.
    QTest::newRow("word 3 not enabled") << QList<int>{0, 0, 0, 1} << 64 << QList<int>{};
    QTest::newRow("word 3 enabled, listed last") << QList<int>{2, 0, 0, 1} << 128
                                                 << QList<int>{1, 48};
    QTest::newRow("all of word 3") << QList<int>{0, 0, 0, 65535} << 128
                                   << QList<int>{48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
                                                 60, 61, 62, 63};
}

void FaultCodesTest::listed() {
    QFETCH(QList<int>, words);
    QFETCH(int, position57);
    QFETCH(QList<int>, texts);
    EcuBlocks blocks;
    for (int k = 0; k < 4; ++k)
        blocks.DataBlock[7 + k] = float(words[k]);
    blocks.ConfigBlock[57] = float(position57);
    FaultTextTable table;
    // Every text differs, so a wrong index or a wrong order shows in the comparison.
    for (int n = 0; n < 64; ++n)
        table[n] = QStringLiteral("fault %1").arg(n);
    QStringList expected;
    for (int n : texts)
        expected << table[n];
    QCOMPARE(listedFaults(blocks, table), expected);
}

void FaultCodesTest::textFile_data() {
    QTest::addColumn<int>("langIndex");
    QTest::addColumn<QString>("file");
    // In these rows only indexes 0, 1 and 2 read a file of their own.
    QTest::newRow("0") << 0 << "arizatr.mil";
    QTest::newRow("1") << 1 << "arizaen.mil";
    QTest::newRow("2") << 2 << "arizaal.mil";
    QTest::newRow("4") << 4 << "arizaen.mil";
    QTest::newRow("5") << 5 << "arizaen.mil";
    // Positions the file table does not name take the English texts.
    QTest::newRow("6") << 6 << "arizaen.mil";
    QTest::newRow("9") << 9 << "arizaen.mil";
    QTest::newRow("255") << 255 << "arizaen.mil";
}

void FaultCodesTest::textFile() {
    QFETCH(int, langIndex);
    QFETCH(QString, file);
    QCOMPARE(faultFileForLanguage(langIndex), file);
}

QTEST_MAIN(FaultCodesTest)
#include "test_faultcodes.moc"
