/*
 * Tests how settings files are saved, checked, loaded and named in the user files tree. A round
 * trip builds blocks as a read could leave them, prepares them for saving, writes them atomically,
 * reads the fields back and takes them over into another ECU's blocks. Refused files are reported
 * with a problem kind and a 1-based line. Folder names are matched whatever their letter case, and
 * each file kind has its own extension: kind 0 is .clb and kind 1 is .qqq.
 */
#include "settings/blockwrite.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include "settings/settingsfile.h"
#include "settings/userfiles.h"
#include "support/temproot.h"
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Blocks as a read of a 1.09 ECU could leave them, every element distinct.
EcuBlocks readBlocks() {
    EcuBlocks b;
    // 37 and 256 share no factor, so the 75 values are distinct. For example, n = 0 gives 11 and n
    // = 1 gives 48. The same holds for 1237 over 65536 in the 50 data words.
    for (int n = 0; n < 75; ++n)
        b.ConfigBlock[n] = float((n * 37 + 11) % 256);
    for (int w = 0; w < 50; ++w)
        b.DataBlock[w] = float((w * 1237 + 5) % 65536);
    // Word 14 carries the version code, like VersionCode. The save writes 0 in its place, so the
    // round trip skips this word and expects a VersionCode of 0.
    b.DataBlock[14] = 40;
    b.VersionCode = 40;
    b.RefMultiplier = 1.2f;
    b.RefOffset = -0.75f;
    b.RefPetrolTime = 3.1f;
    b.GasMultiplier = 1.05f;
    b.GasOffset = 0.5f;
    b.MapSensorGainRaw = 16384;
    b.MapSensorOffsetRaw = 0;
    b.PetrolTimeSlope = 0.004f;
    b.PetrolTimeOffset = 0.25f;
    b.MapEstimateSlope = 120;
    b.MapEstimateOffset = -40;
    return b;
}

// Builds a file of count identical fields. A count of 0 gives an empty list.
QStringList numbers(int count, int value = 0) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString::number(value);
    return lines;
}
}  // namespace

// Settings files: what SAVE stores, what LOAD accepts, and the names of the tree.
class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    // A short file holds 22 data words in 112 lines. A long one holds all 50 words in 140 lines,
    // so the 28 extra words add 28 lines.
    void saveThenLoadRoundTrip_data() {
        QTest::addColumn<int>("extended");
        QTest::addColumn<int>("lines");
        QTest::newRow("22 words") << 0 << 112;
        QTest::newRow("50 words") << 1 << 140;
    }
    void saveThenLoadRoundTrip() {
        QFETCH(int, extended);
        TempRoot root;
        EcuBlocks saved = readBlocks();
        // With VersionCode 40 this sets bit 0 of ConfigBlock[19]. That value is (19 × 37 + 11) %
        // 256 = 202, which becomes 203 and lands in field 56.
        prepareBlocksForSave(saved);
        const QString path = root.path() + QStringLiteral("/a.clb");
        QVERIFY(writeLinesAtomically(path, settingsFileLines(saved, extended)));

        const auto fields = readFields(path);
        QVERIFY(fields);
        QTEST(int(fields->size()), "lines");
        QCOMPARE(fields->at(14), QStringLiteral("0"));             // no version word
        QCOMPARE(fields->at(56), QString::number(saved.ConfigBlock[19]));
        QCOMPARE(int(saved.ConfigBlock[19]) & 1, 1);                // bit-0 rule for 40
        for (int line = 8; line <= 11; ++line)
            QCOMPARE(fields->at(line - 1), QStringLiteral("0"));

        // Every data word starts at 7. Words 22 to 49, which a short file does not carry, must
        // still read 7 after the take-over.
        EcuBlocks loaded;  // another ECU's blocks before the LOAD
        loaded.DataBlock.fill(7);
        const auto check = checkSettingsFile(*fields);
        QVERIFY(check.content);
        takeOverSettingsFile(loaded, *check.content);
        QCOMPARE(loaded.ConfigBlock, saved.ConfigBlock);
        for (int w = 0; w < 22; ++w)
            if (w != 14)
                QCOMPARE(loaded.DataBlock[w], saved.DataBlock[w]);
        QCOMPARE(loaded.VersionCode, 0);
        for (int w = 22; w < 50; ++w)
            QCOMPARE(loaded.DataBlock[w], extended ? saved.DataBlock[w] : 7.0f);
        QCOMPARE(loaded.RefMultiplier, 1.2f);
        QCOMPARE(loaded.RefOffset, -0.75f);
        QCOMPARE(loaded.GasMultiplier, 1.05f);
        QCOMPARE(loaded.MapEstimateOffset, -40.0f);
        QVERIFY(qAbs(loaded.PetrolTimeOffset - 0.25f) < 1e-6f);
        // The count is 22 words for the short file and 50 for the long one.
        QVERIFY(wholeBlocks(loaded, 22 + 28 * extended));
    }

    // Only version code 40 sets bit 0. With 60 a stored 6 is written as it is, while with 40 it is
    // written as 7.
    void bitZeroRuleOnlyForItsCodes() {
        EcuBlocks b = readBlocks();
        b.ConfigBlock[19] = 6;
        b.VersionCode = 60;
        prepareBlocksForSave(b);
        QCOMPARE(settingsFileLines(b, 0).at(56), QStringLiteral("6"));
        b.VersionCode = 40;
        prepareBlocksForSave(b);
        QCOMPARE(settingsFileLines(b, 0).at(56), QStringLiteral("7"));
    }

    void badFilesAreRefusedWhole_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("line");
        const QStringList good = numbers(112, 1);
        QStringList withText = good;
        withText[40] = QStringLiteral("abc");
        QStringList emptyLine = good;
        emptyLine[3] = QString();
        QStringList position256 = good;
        // A position above 255 is out of range.
        position256[111] = QStringLiteral("256");
        QStringList word65536 = numbers(140, 1);
        word65536[139] = QStringLiteral("65536");
        QStringList negativeWord = good;
        negativeWord[1] = QStringLiteral("-1");
        QStringList roundsOver = good;
        roundsOver[25] = QStringLiteral("255.5");
        const int wrongLength = int(SettingsFileProblem::WrongLength);
        QTest::newRow("empty") << QStringList() << wrongLength << 1;
        QTest::newRow("cut inside the frame") << numbers(80) << wrongLength << 81;
        QTest::newRow("cut at 111") << numbers(111) << wrongLength << 112;
        QTest::newRow("cut inside the enrichment") << numbers(125) << wrongLength << 113;
        QTest::newRow("text") << withText << int(SettingsFileProblem::NotANumber) << 41;
        QTest::newRow("empty line") << emptyLine << int(SettingsFileProblem::NotANumber) << 4;
        QTest::newRow("position 256") << position256 << int(SettingsFileProblem::OutOfRange) << 112;
        QTest::newRow("word 65536") << word65536 << int(SettingsFileProblem::OutOfRange) << 140;
        QTest::newRow("negative word") << negativeWord << int(SettingsFileProblem::OutOfRange) << 2;
        QTest::newRow("position rounds to 256") << roundsOver << int(SettingsFileProblem::OutOfRange) << 26;
    }
    // A refused file yields no content at all, only the problem kind and its line.
    void badFilesAreRefusedWhole() {
        QFETCH(QStringList, fields);
        const auto check = checkSettingsFile(fields);
        QVERIFY(!check.content);
        QTEST(int(check.problem), "problem");
        QTEST(check.line, "line");
    }

    // A reader takes its fixed number of fields and leaves what follows unread.
    void fieldsAfterTheLastAreIgnored_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("wordCount");
        QTest::newRow("140 and one more") << 141 << 50;
        QTest::newRow("140 and many more") << 200 << 50;
    }
    // Field 140, at index 139, becomes words[49]. The last field, text beyond 140, is never read,
    // so the file is still accepted with 50 words.
    void fieldsAfterTheLastAreIgnored() {
        QFETCH(int, count);
        QStringList fields = numbers(count, 2);
        fields[139] = QStringLiteral("9");
        fields.back() = QStringLiteral("not a number");
        const auto check = checkSettingsFile(fields);
        QVERIFY(check.content);
        QTEST(check.content->wordCount, "wordCount");
        QCOMPARE(check.content->words[49], 9.0f);
    }

    void fillersAreReadAndDropped() {
        QStringList fields = numbers(112, 3);
        fields[22] = QStringLiteral("999");  // line 23: FC
        fields[31] = QStringLiteral("999");  // line 32: the 0 after P4
        const auto check = checkSettingsFile(fields);
        QVERIFY(check.content);
        QCOMPARE(check.content->positions[4], 3.0f);
    }

    // Both commas and line ends separate fields, and quotes around a field are removed. A final
    // line end gives no field, but an empty line between two fields gives an empty one.
    void fieldsSplitOnCommasAndLineEnds() {
        QCOMPARE(splitFields(QStringLiteral("1,2\r\n3\n\"4\"\r\n\r\n")),
                 (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(splitFields(QStringLiteral("1\r\n\r\n2")), (QStringList{"1", "", "2"}));
    }

    // Each line is written with CRLF after it. A missing folder, or a directory standing at the
    // target path, makes the write fail. Afterwards the root holds only x.clb, so failed writes
    // leave no other file behind.
    void atomicWriteReplacesOrLeavesTheOldFile() {
        TempRoot root;
        const QString path = root.path() + QStringLiteral("/x.clb");
        QVERIFY(writeLinesAtomically(path, {"1", "2"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("1\r\n2\r\n"));
        file.close();
        QVERIFY(!writeLinesAtomically(root.path() + QStringLiteral("/missing/x.clb"), {"1"}));
        QDir(root.path()).mkdir(QStringLiteral("y.clb"));
        QVERIFY(!writeLinesAtomically(root.path() + QStringLiteral("/y.clb"), {"1"}));
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList{"x.clb"});
    }

    // Dots inside a name or an extension are accepted. Refused are an empty name, names of dots
    // only, a leading dot, slash or backslash, and control characters including 0x7F.
    void namesOutsideTheTreeAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "ALFA 156" << true;
        QTest::newRow("Turkish letters") << "ŞEHİR GÜMÜŞ" << true;
        QTest::newRow("with extension") << "abc.clb" << true;
        QTest::newRow("three dots") << "..." << false;
        QTest::newRow("hidden") << ".Fiat" << false;
        QTest::newRow("dot inside") << "A.B" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "..\\..\\SYSTEM FILES" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("line end") << "a\nb" << false;
        QTest::newRow("delete") << QString(QChar(0x7F)) << false;
    }
    void namesOutsideTheTreeAreRefused() {
        QFETCH(QString, name);
        QTEST(isAcceptableName(name), "accepted");
    }

    // The four levels are three folders and a file name, and the first refused level is reported.
    // An empty first level already gives Level1, even though the second level is "..".
    void firstRefusedLevelIsReported() {
        QCOMPARE(firstUnacceptable({"a", "b", "c", "d"}), std::nullopt);
        QCOMPARE(firstUnacceptable({"", "..", "", ""}), NameLevel::Level1);
        QCOMPARE(firstUnacceptable({"a", "..", "", ""}), NameLevel::Level2);
        QCOMPARE(firstUnacceptable({"a", "b", "c/d", ""}), NameLevel::Level3);
        QCOMPARE(firstUnacceptable({"a", "b", "c", "."}), NameLevel::File);
    }

    // The folder returned is the one for the first three levels, as userFilesFolder shows for the
    // same three names in other letters. Saving keeps the file's own spelling and extension when
    // the name matches, whatever the letter case. A foreign extension is kept and the kind's own
    // is appended, so "y.qqq" as kind 0 becomes y.qqq.clb. Loading appends the extension even to a
    // name that already ends in it.
    void treeFoldersAndFileNames() {
        TempRoot root;
        const auto made = makeLevelFolders({"Ford", "Focus", "2008", "x"});
        QVERIFY(made);
        QVERIFY(QFileInfo(*made).isDir());
        // Another spelling finds the same folders instead of making new ones.
        QCOMPARE(makeLevelFolders({"FORD", "focus", "2008", "x"}), made);
        QCOMPARE(folderEntries(userFilesFolder()), QStringList{"Ford"});
        QCOMPARE(userFilesFolder({"ford", "FOCUS", "2008"}), *made);

        QFile(*made + QStringLiteral("/abc.clb")).open(QIODevice::WriteOnly);
        QFile(*made + QStringLiteral("/y.qqq")).open(QIODevice::WriteOnly);
        QCOMPARE(settingsFileNames(*made, 0), QStringList{"abc"});
        QCOMPARE(settingsFileNames(*made, 1), QStringList{"y"});
        QCOMPARE(saveFilePath(*made, "abc", 0), *made + "/abc.clb");
        // The name as the list shows it, typed in other letters, replaces that file.
        QCOMPARE(saveFilePath(*made, "ABC", 0), *made + "/abc.clb");
        QCOMPARE(saveFilePath(*made, "Y", 1), *made + "/y.qqq");
        QCOMPARE(saveFilePath(*made, "ABC.CLB", 0), *made + "/abc.clb");
        QCOMPARE(saveFilePath(*made, "y.qqq", 0), *made + "/y.qqq.clb");
        QCOMPARE(saveFilePath(*made, "y", 1), *made + "/y.qqq");
        QCOMPARE(loadFilePath(*made, "Abc", 0), *made + "/abc.clb");
        QCOMPARE(loadFilePath(*made, "abc.clb", 0), *made + "/abc.clb.clb");
    }

    // Hidden entries (a dot first) are no folders or files of the tree.
    void hiddenEntriesAreNotListed() {
        // A hidden folder and file at the root, and a hidden settings file next to a visible one,
        // must stay out of both listings.
        TempRoot root;
        const auto made = makeLevelFolders({"Ford", "Focus", "2008", "x"});
        QVERIFY(made);
        QDir().mkpath(userFilesFolder() + QStringLiteral("/.cache"));
        QFile(userFilesFolder() + QStringLiteral("/.directory")).open(QIODevice::WriteOnly);
        QFile(*made + QStringLiteral("/.abc.clb")).open(QIODevice::WriteOnly);
        QFile(*made + QStringLiteral("/abc.clb")).open(QIODevice::WriteOnly);
        QCOMPARE(folderEntries(userFilesFolder()), QStringList{"Ford"});
        QCOMPARE(settingsFileNames(*made, 0), QStringList{"abc"});
    }

    // A plain file called Ford takes the first level's name, matched whatever its letter case, so
    // no folders are made and the result is empty.
    void levelNamedLikeAFileIsNoFolder() {
        TempRoot root;
        QFile(userFilesFolder() + QStringLiteral("/Ford")).open(QIODevice::WriteOnly);
        QCOMPARE(makeLevelFolders({"ford", "b", "c", "x"}), std::nullopt);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settingsfile.moc"
