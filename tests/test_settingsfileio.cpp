/*
 * Checks that SAVE writes an ECU's blocks into a settings file in the user files tree and that
 * LOAD reads them back, and that every refused save and unsound file leaves the blocks untouched.
 * Helpers build filled blocks, find a file in the folder named by the first three of Names, and
 * write raw line files. Each test makes its own TempRoot. Data rows vary the known word count, the
 * file family and the kind of damage; the test bodies compare outcomes, line counts and field
 * values.
 */
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include "settings/settingsfileio.h"
#include "support/temproot.h"
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Each of the 75 positions and 50 words gets its own value, kept below a byte and below a word by
// the modulo. For example, position 1 gets 1*53+3 = 56 and word 1 gets 977+1 = 978. WordsKnown
// says how many words count as read.
EcuBlocks readBlocks(int wordsKnown) {
    EcuBlocks b;
    for (int n = 0; n < 75; ++n)
        b.ConfigBlock[n] = float((n * 53 + 3) % 256);
    for (int w = 0; w < 50; ++w)
        b.DataBlock[w] = float((w * 977 + 1) % 65536);
    b.VersionCode = 62;
    b.RefMultiplier = b.GasMultiplier = 1.0f;
    b.MapSensorGainRaw = 16384;
    b.WordsKnown = wordsKnown;
    return b;
}

// Compares both blocks and the scalar fields the tests need to see unchanged; GasMultiplier,
// SemiEcu and MapSensorGainRaw are left out.
bool sameBlocks(const EcuBlocks &a, const EcuBlocks &b) {
    return a.ConfigBlock == b.ConfigBlock && a.DataBlock == b.DataBlock &&
           a.VersionCode == b.VersionCode && a.RefMultiplier == b.RefMultiplier &&
           a.RefOffset == b.RefOffset && a.GasOffset == b.GasOffset &&
           a.PetrolTimeSlope == b.PetrolTimeSlope && a.WordsKnown == b.WordsKnown;
}

// The first three names pick the folder and the fourth is the file's base name, as "34 ABC 12.clb"
// shows.
const UserFileNames Names{"Opel", "Astra", "2004", "34 ABC 12"};

QString settingsFile(const QString &name) {
    return QDir(userFilesFolder({Names.level1, Names.level2, Names.level3})).filePath(name);
}

// Parent folders are made first so the atomic write has somewhere to go. On failure QVERIFY
// returns only from this helper.
void writeLines(const QString &path, const QStringList &lines) {
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(writeLinesAtomically(path, lines));
}
}  // namespace

// SAVE and LOAD between the blocks and the user files tree.
class TestSettingsFileIo : public QObject {
    Q_OBJECT
private slots:
    // The line counts differ by 140 - 112 = 28, which is the 50 - 22 extra words. The semi family
    // saves under the .qqq extension.
    void saveThenLoad_data() {
        QTest::addColumn<int>("extended");
        QTest::addColumn<int>("semi");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lines");
        QTest::newRow("22 words") << 0 << 0 << "34 ABC 12.clb" << 112;
        QTest::newRow("50 words") << 1 << 0 << "34 ABC 12.clb" << 140;
        QTest::newRow("semi") << 0 << 1 << "34 ABC 12.qqq" << 112;
    }
    void saveThenLoad() {
        QFETCH(int, extended);
        QFETCH(int, semi);
        TempRoot root;
        EcuBlocks blocks = readBlocks(extended ? 50 : 22);
        blocks.SemiEcu = semi;
        // A value other than the default, so the round trip can show that RefOffset survives.
        blocks.RefOffset = -0.5f;
        QCOMPARE(saveSettingsFile(blocks, Names), SaveOutcome::Saved);
        QCOMPARE(blocks.DataBlock[1], 64536.0f);  // SAVE keeps the encoded words
        QCOMPARE(blocks.DataBlock[7], 0.0f);
        QFETCH(QString, file);
        const auto fields = readFields(settingsFile(file));
        QVERIFY(fields);
        QTEST(int(fields->size()), "lines");

        // `other` knows only 22 words and holds 5 in every word. A 22-word file leaves word 30 at
        // 5, while a 50-word file overwrites it.
        EcuBlocks other = readBlocks(22);
        other.DataBlock.fill(5);
        QCOMPARE(loadSettingsFile(other, semi, Names), LoadOutcome::Loaded);
        QCOMPARE(other.ConfigBlock, blocks.ConfigBlock);
        QCOMPARE(other.RefOffset, -0.5f);
        QCOMPARE(other.VersionCode, 0);
        QCOMPARE(other.DataBlock[30], extended ? blocks.DataBlock[30] : 5.0f);
        QCOMPARE(other.WordsKnown, extended ? 50 : 22);
        // The other family's extension is neither listed nor loaded.
        QCOMPARE(loadSettingsFile(other, 1 - semi, Names), LoadOutcome::Missing);
    }

    void saveRefusesBlocksItCannotStore_data() {
        QTest::addColumn<int>("wordsKnown");
        QTest::addColumn<float>("multiplier");
        QTest::addColumn<int>("outcome");
        QTest::newRow("never read") << 0 << 1.0f << int(SaveOutcome::NotRead);
        QTest::newRow("multiplier beyond a word") << 22 << 4.0f << int(SaveOutcome::Unwritable);
    }
    // The outcome is compared as an int because the data column holds ints.
    void saveRefusesBlocksItCannotStore() {
        QFETCH(int, wordsKnown);
        QFETCH(float, multiplier);
        TempRoot root;
        EcuBlocks blocks = readBlocks(wordsKnown);
        blocks.GasMultiplier = multiplier;
        const EcuBlocks before = blocks;
        QTEST(int(saveSettingsFile(blocks, Names)), "outcome");
        QVERIFY(sameBlocks(blocks, before));
        // A refused save creates nothing under the user files folder.
        QVERIFY(folderEntries(userFilesFolder()).isEmpty());
    }

    void saveReportsWhatCannotBeMade() {
        TempRoot root;
        EcuBlocks blocks = readBlocks(22);
        // A plain file named Opel takes the place of the first folder, so the folder cannot be
        // made.
        QFile(userFilesFolder() + QStringLiteral("/Opel")).open(QIODevice::WriteOnly);
        QCOMPARE(saveSettingsFile(blocks, Names), SaveOutcome::NoFolder);
        // It is removed so that the second case gets past making the folders and fails at the
        // write itself.
        QFile::remove(userFilesFolder() + QStringLiteral("/Opel"));
        QDir().mkpath(settingsFile(QStringLiteral("34 ABC 12.clb")));  // a folder in the way
        const EcuBlocks before = blocks;
        QCOMPARE(saveSettingsFile(blocks, Names), SaveOutcome::NotWritten);
        QVERIFY(sameBlocks(blocks, before));
    }

    // LOAD reads a file that goes on after its 140th line as far as the 140th.
    void fieldsAfterTheLastAreIgnored() {
        TempRoot root;
        QStringList lines;
        for (int i = 0; i < 140; ++i)
            lines << QStringLiteral("3");
        // These lines come after field 140. If LOAD read them, the text line would make the file
        // unsound.
        lines << QStringLiteral("written by another program") << QStringLiteral("5");
        writeLines(settingsFile(QStringLiteral("34 ABC 12.clb")), lines);
        EcuBlocks blocks = readBlocks(22);
        QCOMPARE(loadSettingsFile(blocks, 0, Names), LoadOutcome::Loaded);
        QCOMPARE(blocks.DataBlock[49], 3.0f);
        QCOMPARE(blocks.WordsKnown, 50);
    }

    // badLine counts lines from 1, with 0 meaning no change. A cut at 80 falls short of 112 lines,
    // and a cut at 130 falls between 112 and 140.
    void unsoundFilesChangeNothing_data() {
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<int>("badLine");
        QTest::addColumn<QString>("badValue");
        QTest::newRow("cut inside the frame") << 80 << 0 << "";
        QTest::newRow("cut inside the enrichment") << 130 << 0 << "";
        QTest::newRow("position 256") << 112 << 60 << "256";
        QTest::newRow("word 65536") << 140 << 120 << "65536";
        QTest::newRow("text") << 112 << 3 << "abc";
    }
    void unsoundFilesChangeNothing() {
        QFETCH(int, cutAt);
        QFETCH(int, badLine);
        QFETCH(QString, badValue);
        TempRoot root;
        QStringList lines;
        for (int i = 0; i < cutAt; ++i)
            lines << QStringLiteral("1");
        if (badLine)
            lines[badLine - 1] = badValue;
        writeLines(settingsFile(QStringLiteral("34 ABC 12.clb")), lines);
        EcuBlocks blocks = readBlocks(50);
        const EcuBlocks before = blocks;
        QCOMPARE(loadSettingsFile(blocks, 0, Names), LoadOutcome::Unsound);
        QVERIFY(sameBlocks(blocks, before));
        // A file that is missing also leaves the blocks as they were.
        QCOMPARE(loadSettingsFile(blocks, 0, {"Opel", "Astra", "2004", "none"}), LoadOutcome::Missing);
        QVERIFY(sameBlocks(blocks, before));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFileIo)
#include "test_settingsfileio.moc"
