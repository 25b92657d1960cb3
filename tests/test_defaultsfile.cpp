/*
 * Tests the factory-defaults path: choosing the defaults file for an ECU version code, checking
 * that file's fields against blocks left by a read with checkDefaults, then applying the checked
 * content with takeOverDefaults. A check returns either content or a problem kind with a field
 * index, and nothing is applied unless content came back. readBlocks fakes the earlier read with
 * plain values, so any value the file does not set stays visibly 9 or 1000. The bad-file cases
 * keep the blocks const, which shows that checking alone changes nothing.
 */
#include "platform/installroot.h"
#include "settings/blockwrite.h"
#include "settings/defaultsfile.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include "support/temproot.h"
#include <QTest>

namespace {
// Blocks as a read left them: every position 9, every word 1000.
EcuBlocks readBlocks(int code) {
    EcuBlocks b;
    b.ConfigBlock.fill(9);
    b.DataBlock.fill(1000);
    // The code is put both in word 14 and in VersionCode, so each faked read carries the same code
    // that checkDefaults is given.
    b.DataBlock[14] = float(code);
    b.VersionCode = code;
    return b;
}

// Lets a test pass inline text through the same field splitting a file read would use.
QStringList fieldsOf(const QString &text) { return splitFields(text); }
}  // namespace

// Factory defaults: which file serves a code, what the shipped files hold, and that a
// file is checked whole before anything is taken over.
class TestDefaultsFile : public QObject {
    Q_OBJECT
private slots:
    // The rows sit on the edges of each range: 0–1, 2–3, 40–44 and 50 each map to one file, while
    // 45–49 and 51 map to another. 60–64 and 65–69 have files of their own; 4–39, 52–59 and 70
    // have none.
    void fileForEachCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("file");
        QTest::newRow("0") << 0 << "default2.dfp";
        QTest::newRow("1") << 1 << "default2.dfp";
        QTest::newRow("2") << 2 << "default109.dfp";
        QTest::newRow("3") << 3 << "default109.dfp";
        QTest::newRow("40") << 40 << "default109.dfp";
        QTest::newRow("44") << 44 << "default109.dfp";
        QTest::newRow("50") << 50 << "default109.dfp";
        QTest::newRow("45") << 45 << "defaultsemi.dfp";
        QTest::newRow("49") << 49 << "defaultsemi.dfp";
        QTest::newRow("51") << 51 << "defaultsemi.dfp";
        QTest::newRow("60") << 60 << "default110.dfp";
        QTest::newRow("64") << 64 << "default110.dfp";
        QTest::newRow("65") << 65 << "default110semi.dfp";
        QTest::newRow("69") << 69 << "default110semi.dfp";
        QTest::newRow("4") << 4 << "";
        QTest::newRow("39") << 39 << "";
        QTest::newRow("52") << 52 << "";
        QTest::newRow("59") << 59 << "";
        QTest::newRow("70") << 70 << "";
    }
    void fileForEachCode() {
        QFETCH(int, code);
        // An empty optional becomes an empty name, which is how the rows without a file are
        // written.
        QTEST(defaultFileName(code).value_or(QString()), "file");
    }

    // The shipped files, each loaded on top of a read of its family.
    void shippedDefaults_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("p1");        // positions 53..56
        QTest::addColumn<QList<int>>("injector");  // positions 31..36
        QTest::addColumn<QList<int>>("words");     // words 15..17
        // The semi files carry the alternative injector positions and words; every other shipped
        // file carries item0's.
        const QList<int> item0{176, 54, 176, 69, 0, 222}, alternative{224, 46, 176, 69, 176, 179};
        const QList<int> item0Words{9896, 3820, 4600}, alternativeWords{12616, 1400, 5260};
        // Positions 53..56 differ only for the family below code 2.
        const QList<int> p1Below2{0, 64, 169, 0}, p1From2{143, 65, 169, 0};
        QTest::newRow("default2") << 1 << p1Below2 << item0 << item0Words;
        QTest::newRow("default109") << 40 << p1From2 << item0 << item0Words;
        QTest::newRow("defaultsemi") << 51 << p1From2 << alternative << alternativeWords;
        QTest::newRow("default110") << 60 << p1From2 << item0 << item0Words;
        QTest::newRow("default110semi") << 67 << p1From2 << alternative << alternativeWords;
    }
    void shippedDefaults() {
        QFETCH(int, code);
        QFETCH(QList<int>, p1);
        QFETCH(QList<int>, injector);
        QFETCH(QList<int>, words);
        TempRoot root;
        // Dereferences the optional without a check, so every row here must use a code that has a
        // file.
        const auto fields = readFields(root.systemFile(*defaultFileName(code)));
        QVERIFY(fields);
        EcuBlocks blocks = readBlocks(code);
        const auto check = checkDefaults(*fields, code, blocks);
        // On failure, the index of the field that failed is printed.
        QVERIFY2(check.content, qPrintable(QString::number(check.field)));
        takeOverDefaults(blocks, *check.content);

        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(blocks.ConfigBlock[53 + i]), p1[i]);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(int(blocks.ConfigBlock[31 + i]), injector[i]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(int(blocks.DataBlock[15 + i]), words[i]);
        QCOMPARE(blocks.MapSensorGainRaw, 16384.0f);
        QCOMPARE(blocks.MapSensorOffsetRaw, 0.0f);
        QCOMPARE(blocks.GasMultiplier, 1.0f);
        QCOMPARE(int(blocks.ConfigBlock[57]), 128);
        QCOMPARE(int(blocks.ConfigBlock[4]), 9);   // pass-through: the ECU's value
        QCOMPARE(int(blocks.ConfigBlock[29]), 9);
        QCOMPARE(blocks.DataBlock[7], 1000.0f);    // never from the file
        // Only the code-60 families (default110 and default110semi) set word 11 and words 24..49;
        // the lower families leave the read's 1000.
        const bool extended = code >= 60;
        QCOMPARE(int(blocks.DataBlock[11]), extended ? 330 : 1000);
        for (int w = 24; w < 50; ++w)
            QCOMPARE(int(blocks.DataBlock[w]), extended ? 32768 : 1000);

        // Every derived position agrees with the page rules that derive it.
        const auto &p = blocks.ConfigBlock;
        // Position 13 is |(p60 − 128)·42.667 / p14| rounded, and position 63 follows the same rule
        // from positions 65 and 64.
        QCOMPARE(int(p[13]), qRound(qAbs((p[60] - 128) * 42.667f / p[14])));
        QCOMPARE(int(p[63]), qRound(qAbs((p[65] - 128) * 42.667f / p[64])));
        // The 16-bit value in 68 (high) and 67 (low) must survive the round trip. For example,
        // 3750 gives 375000/3750 = 100, then ×10 = 1000, and 3750000/1000 = 3750 again. Positions
        // 70 and 69 then hold 3750000/1100 = 3409.
        QCOMPARE(int(256 * p[68] + p[67]), 3750000 / ((375000 / int(256 * p[68] + p[67])) * 10));
        QCOMPARE(int(256 * p[70] + p[69]), 3750000 / ((375000 / int(256 * p[68] + p[67])) * 10 + 100));

        // After encoding, the blocks must still satisfy wholeBlocks with 50.
        encodeCalibration(blocks);
        QVERIFY(wholeBlocks(blocks, 50));
    }

    // Records are position,value pairs, accepted in any order; a later record for the same
    // position wins, so position 5 ends at 2. The first record for 74 is the last pair, the next
    // 15 fields are the tail, and anything after them is ignored. The tail's first field becomes
    // GasMultiplier and its thirteenth becomes word 13.
    void recordsInAnyOrderUpTo74() {
        // 74 comes first: what follows it is the calibration tail.
        const QString text = QStringLiteral("5,1\r\n5,2\r\n0,20\r\n74,3\r\n"
                                            "1.5,0,1,0,100,0,2,0.004,0,100,200,300,20000,16384,0\r\n"
                                            "junk after the last field");
        EcuBlocks blocks = readBlocks(40);
        const auto check = checkDefaults(fieldsOf(text), 40, blocks);
        QVERIFY(check.content);
        takeOverDefaults(blocks, *check.content);
        QCOMPARE(blocks.ConfigBlock[5], 2.0f);
        QCOMPARE(blocks.ConfigBlock[0], 20.0f);
        QCOMPARE(blocks.ConfigBlock[74], 3.0f);
        // Position 1 has no record, so it keeps the read's 9.
        QCOMPARE(blocks.ConfigBlock[1], 9.0f);
        QCOMPARE(blocks.GasMultiplier, 1.5f);
        QCOMPARE(blocks.DataBlock[13], 20000.0f);
    }

    void badFilesChangeNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("field");
        const QString tail = QStringLiteral("1,0,1,0,100,0,2,0.004,0,100,200,300,20000,16384,0");
        // Apart from the empty and tail cases, the reported field is one past the offending field.
        // For example, 256 sits at index 1 and 2 is expected, and 70000 sits at 11 and 12 is
        // expected. Code 60 needs more than the 17 fields of pair plus tail.
        QTest::newRow("empty") << "" << 40 << int(DefaultsProblem::EndsEarly) << 0;
        QTest::newRow("no record for 74") << "1,2,3,4" << 40 << int(DefaultsProblem::EndsEarly) << 4;
        QTest::newRow("tail cut short") << "74,0,1,0,1" << 40 << int(DefaultsProblem::EndsEarly) << 5;
        QTest::newRow("extended tail missing") << "74,0," + tail << 60 << int(DefaultsProblem::EndsEarly) << 17;
        QTest::newRow("position 75") << "75,0," + tail << 40 << int(DefaultsProblem::BadPosition) << 1;
        QTest::newRow("negative position") << "-1,0," + tail << 40 << int(DefaultsProblem::BadPosition) << 1;
        QTest::newRow("value 256") << "3,256,74,0," + tail << 40 << int(DefaultsProblem::OutOfRange) << 2;
        QTest::newRow("text") << "3,x,74,0," + tail << 40 << int(DefaultsProblem::NotANumber) << 2;
        QTest::newRow("tail word too big") << "74,0,1,0,1,0,100,0,2,0.004,0,70000,200,300,20000,16384,0" << 40
                                           << int(DefaultsProblem::OutOfRange) << 12;
        QTest::newRow("multiplier beyond a word")
            << "74,0,5,0,1,0,100,0,2,0.004,0,100,200,300,20000,16384,0" << 40
            << int(DefaultsProblem::Unwritable) << 0;
    }
    void badFilesChangeNothing() {
        QFETCH(QString, text);
        QFETCH(int, code);
        // Const blocks prove that checkDefaults only reads them.
        const EcuBlocks blocks = readBlocks(code);
        const auto check = checkDefaults(fieldsOf(text), code, blocks);
        QVERIFY(!check.content);
        QTEST(int(check.problem), "problem");
        QTEST(check.field, "field");
    }

    // The same text passes for code 51, which stops after the tail, but fails for 60, whose
    // extended reading goes on into x and y.
    void semiFileStopsAfterTheCalibrationTail() {
        const QString text = QStringLiteral("74,0,1,0,1,0,100,0,2,0.004,0,100,200,300,20000,16384,0,x,y");
        EcuBlocks blocks = readBlocks(51);
        QVERIFY(checkDefaults(fieldsOf(text), 51, blocks).content);
        QVERIFY(!checkDefaults(fieldsOf(text), 60, blocks).content);
    }
};

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDefaultsFile)
#include "test_defaultsfile.moc"
