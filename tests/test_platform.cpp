/*
 * Checks the platform layer that the rest of the program reads and writes through: the
 * comma-separated field reader and writer for single-byte text files, the three code pages, atomic
 * and append-only file writes, number rounding, printing and parsing, the mapping of drive-letter
 * paths onto a temporary install root, and the mapping of port numbers to devices. Field tests go
 * through readAll, which turns a reader's output into one comparable string. File-write tests
 * inject an errno per write step through setWriteFault and must clear it before any check can
 * return early. Tests of paths and ports build a TempRoot that hostPath, insideRoot and
 * deviceForPort then consult, and tests that touch the support or root environment variables or
 * the current folder restore them before comparing.
 */
#include "platform/codepage.h"
#include "platform/fieldfile.h"
#include "platform/files.h"
#include "platform/installroot.h"
#include "platform/numbers.h"
#include "platform/portmap.h"
#include "platform/serialport.h"
#include "support/temproot.h"
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <QElapsedTimer>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace platform;

namespace {
// Fields as one text: quoted fields keep their quotes, fields joined by '|'.
QString readAll(const QByteArray &bytes, CodePage codePage = CodePage::Win1254) {
    // The reader takes the raw bytes and the code page used for bytes that are not read as UTF-8;
    // next() yields one field per call.
    FieldReader reader(bytes, codePage);
    QStringList fields;
    // The loop ends when next() returns an empty result, so an empty input gives no fields and the
    // join below gives "".
    while (auto field = reader.next())
        fields << (field->quoted ? QLatin1Char('"') + field->text + QLatin1Char('"') : field->text);
    // Joining with '|' keeps empty fields visible: "a,,b" comes out as "a||b".
    return fields.join(QLatin1Char('|'));
}

// The parent folder is made first, so callers can write nested names such as "TK tip/v110semi.a".
// A failing QVERIFY here returns from this helper only, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    // Field text files ----------------------------------------------------------------
    void fieldReader_data() {
        // Each row's input is written as UTF-8 in the source and encoded to Win1254 by the test
        // itself; the expected text is in readAll's form.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fields");
        QTest::newRow("CR LF and commas") << QByteArray("a,b\r\nc\r\n") << "a|b|c";
        QTest::newRow("LF alone") << QByteArray("a\nb\n") << "a|b";
        QTest::newRow("CR alone") << QByteArray("a\rb") << "a|b";
        QTest::newRow("no final line end") << QByteArray("a,b") << "a|b";
        QTest::newRow("quoted comma") << QByteArray("\"x, y\",z\r\n") << "\"x, y\"|z";
        QTest::newRow("two commas") << QByteArray("a,,b\r\n") << "a||b";
        // A single comma before a line end adds no field: "c,\n" reads as just "c", and the blank
        // after "b," is dropped.
        QTest::newRow("comma closing a line") << QByteArray("a,b, \r\nc,\nd") << "a|b|c|d";
        // Two commas before the line end give one empty field, so "a,,\r\nb" is three fields.
        QTest::newRow("empty field closing a line") << QByteArray("a,,\r\nb") << "a||b";
        // A blank line counts as one empty field.
        QTest::newRow("blank line") << QByteArray("a\r\n\r\nb\r\n") << "a||b";
        QTest::newRow("spaces around") << QByteArray("  12 , 3\t\r\n") << "12|3";
        QTest::newRow("spaces kept in quotes") << QByteArray("\" ÇIKIŞ \"\r\n") << "\" ÇIKIŞ \"";
        // Text after a closing quote, up to the next comma, is dropped.
        QTest::newRow("after closing quote") << QByteArray("\"a\" x,b\r\n") << "\"a\"|b";
        // Inside quotes a doubled quote reads as one quote; the outer quotes of the expected text
        // are added by readAll.
        QTest::newRow("doubled quote") << QByteArray("\"say \"\"hi\"\"\"\r\n") << "\"say \"hi\"\"";
        // An unclosed quote ends at the line end and does not take in the next line.
        QTest::newRow("stray quote ends at line") << QByteArray("\"abc\r\nd\r\n") << "\"abc\"|d";
        QTest::newRow("empty quoted") << QByteArray("\"\",x\r\n") << "\"\"|x";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    // Each row goes through encode first, so the reader meets the single-byte bytes a file in that
    // code page would hold.
    void fieldReader() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fields);
        // The rows are written in UTF-8 for reading; the files are single-byte.
        QCOMPARE(readAll(encode(QString::fromUtf8(bytes), CodePage::Win1254)), fields);
    }

    // A UTF-8 byte-order mark opening a file is no part of its first field; the same
    // bytes anywhere else stay in their field.
    void fieldReaderSkipsTheByteOrderMark() {
        // The mark is dropped before a quoted first field.
        QCOMPARE(readAll(QByteArray("\xEF\xBB\xBF\"TURKCE\",35\r\n")), QStringLiteral("\"TURKCE\"|35"));
        // The mark is also dropped before an unquoted first field; the string is split so the hex
        // escape cannot run into the digits.
        QCOMPARE(readAll(QByteArray("\xEF\xBB\xBF" "35\r\n")), QStringLiteral("35"));
        // The whole input is valid UTF-8, so the three bytes after "a," decode to one U+FEFF
        // character that stays in the second field.
        QCOMPARE(readAll(QByteArray("a,\xEF\xBB\xBF\r\n")), QStringLiteral("a|\uFEFF"));
    }

    // A file saved as UTF-8 reads as the same text saved in its code page, with or
    // without a byte-order mark.
    void fieldReaderReadsUtf8_data() {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("text");
        // Each row holds characters that exist in its code page, so the encoded reference cannot
        // contain replacement characters.
        QTest::newRow("Turkish") << int(CodePage::Win1254) << QStringLiteral("\"ÇIKIŞ\",ĞİŞ ğış\r\n");
        QTest::newRow("sign in English") << int(CodePage::Win1254) << QStringLiteral("\"Tgas 80 °C\"\r\n");
        QTest::newRow("Cyrillic") << int(CodePage::Win1251) << QStringLiteral("\"ВЫХОД\",Ёё °\r\n");
        QTest::newRow("Greek") << int(CodePage::Win1253) << QStringLiteral("ΕΞΟΔΟΣ,€ ΐ\r\n");
    }
    void fieldReaderReadsUtf8() {
        QFETCH(int, codePage);
        QFETCH(QString, text);
        const auto page = CodePage(codePage);
        // The reference: the text encoded into the code page and read back as single-byte bytes.
        const QString fields = readAll(encode(text, page), page);
        // A U+FFFD here would mean a row holds a character its code page lacks, which would make
        // the row useless.
        QVERIFY(!fields.contains(QChar(0xFFFD)));
        // The same text saved as UTF-8 must give the same fields, so the reader detects UTF-8 on
        // its own.
        QCOMPARE(readAll(text.toUtf8(), page), fields);
        QCOMPARE(readAll("\xEF\xBB\xBF" + text.toUtf8(), page), fields);
        // wellFormed reports the UTF-8 bytes as acceptable text.
        QVERIFY(FieldReader(text.toUtf8(), page).wellFormed());
        // A control character is no text in UTF-8 either.
        QVERIFY(!FieldReader(text.toUtf8() + "\xC2\x85", page).wellFormed());
    }

    void fieldReaderDecodesTheCodePage() {
        // Byte values and the characters they give in each page, one check per code page.
        QCOMPARE(readAll(QByteArray("\"\xC7\xDD\xDE\xD0\",\xFD\r\n"), CodePage::Win1254),
                 QStringLiteral("\"ÇİŞĞ\"|ı"));
        QCOMPARE(readAll(QByteArray("\"\xC2\xDB\xD5\xCE\xC4\"\r\n"), CodePage::Win1251),
                 QStringLiteral("\"ВЫХОД\""));
        QCOMPARE(readAll(QByteArray("\xC5\xCE\xCF\xC4\xCF\xD3\r\n"), CodePage::Win1253),
                 QStringLiteral("ΕΞΟΔΟΣ"));
    }

    // Links under the root are followed as long as they stay inside it.
    void insideRootFollowsLinks() {
        // insideRoot is judged against this temporary root.
        TempRoot root;
        QTemporaryDir outside;
        // The user files folder must already exist under the root, since links are made inside it.
        const QString files = root.path() + QStringLiteral("/VELNOR110/USER FILES");
        // "out" points to a folder outside the root.
        QVERIFY(QFile::link(outside.path(), files + QStringLiteral("/out")));
        // "in" at the top of the root points back into the user files folder.
        QVERIFY(QFile::link(files, root.path() + QStringLiteral("/in")));
        // "dangling" points to a name that does not exist.
        QVERIFY(QFile::link(files + QStringLiteral("/nowhere"), files + QStringLiteral("/dangling")));
        QVERIFY(platform::insideRoot(files));
        // A path not yet on disk counts as inside when its existing part lies inside.
        QVERIFY(platform::insideRoot(files + QStringLiteral("/new/folder/car.clb")));
        // A path through a link that stays in the root is accepted.
        QVERIFY(platform::insideRoot(root.path() + QStringLiteral("/in/car.clb")));
        // A link leading out is refused, and so is any path below it.
        QVERIFY(!platform::insideRoot(files + QStringLiteral("/out")));
        QVERIFY(!platform::insideRoot(files + QStringLiteral("/out/new/car.clb")));
        // A link that leads nowhere is refused.
        QVERIFY(!platform::insideRoot(files + QStringLiteral("/dangling")));
        // Climbing out with ".." segments is refused.
        QVERIFY(!platform::insideRoot(files + QStringLiteral("/../../..")));
        QVERIFY(!platform::insideRoot(outside.path()));
    }

    void fieldReaderOpensFiles() {
        QTemporaryDir dir;
        // Opening a missing file gives an empty result instead of a reader over no bytes.
        QVERIFY(!FieldReader::open(dir.filePath("missing.lng")));
        writeFile(dir.filePath("x.lng"), "\"a\",7\r\n");
        auto reader = FieldReader::open(dir.filePath("x.lng"));
        QVERIFY(reader);
        // The text of a quoted field comes without its quotes.
        QCOMPARE(reader->next()->text, QStringLiteral("a"));
        QCOMPARE(reader->next()->text, QStringLiteral("7"));
        // After the last field next() gives an empty result.
        QVERIFY(!reader->next());
    }

    void fieldNumber_data() {
        // fieldNumber accepts leading zeros, a leading point, a sign and blanks, quoted or not; it
        // refuses trailing text, an empty field, "inf" and a comma as the decimal sign.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("007") << "007" << false << true << 7.0;
        QTest::newRow("35.0") << "35.0" << false << true << 35.0;
        QTest::newRow("quoted 35") << "35" << true << true << 35.0;
        QTest::newRow("spaces") << " 12 " << true << true << 12.0;
        QTest::newRow(".5") << ".5" << false << true << 0.5;
        QTest::newRow("-.5") << "-.5" << false << true << -0.5;
        QTest::newRow("+3") << "+3" << false << true << 3.0;
        QTest::newRow("text") << "abc" << false << false << 0.0;
        QTest::newRow("trailing text") << "12abc" << false << false << 0.0;
        QTest::newRow("empty") << "" << false << false << 0.0;
        QTest::newRow("inf") << "inf" << false << false << 0.0;
        QTest::newRow("comma decimal") << "1,5" << true << false << 0.0;
    }
    void fieldNumber() {
        QFETCH(QString, text);
        QFETCH(bool, quoted);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        // Field is built from its text and whether it was quoted.
        const auto number = platform::fieldNumber(Field{text, quoted});
        QCOMPARE(number.has_value(), isNumber);
        // The value is compared only where a number is expected, since the rows give 0.0 as a
        // filler.
        if (isNumber)
            QCOMPARE(*number, value);
    }

    void freeValues() {
        // An unquoted number is given in its shortest form: "007" becomes "7".
        QCOMPARE(freeValueText(Field{QStringLiteral("007"), false}), QStringLiteral("7"));
        // A quoted field keeps its text as written, even when it reads as a number.
        QCOMPARE(freeValueText(Field{QStringLiteral("007"), true}), QStringLiteral("007"));
        // Unquoted text that is no number stays as it is.
        QCOMPARE(freeValueText(Field{QStringLiteral("Tip A"), false}), QStringLiteral("Tip A"));
    }

    void fieldWriterRoundTrip() {
        FieldWriter writer;
        writer.writeText(QStringLiteral("GEÇİŞ, gaz"));
        writer.writeNumber(2);
        writer.writeNumber(1.9);
        writer.writeNumber(-0.5);
        writer.writeText(QStringLiteral("say \"hi\""));
        writer.writeNumber(65535);
        // Text goes out in quotes with inner quotes doubled, numbers bare, one item per CRLF line,
        // encoded in Win1254 as the bytes show.
        QCOMPARE(writer.bytes(), QByteArray("\"GE\xC7\xDD\xDE, gaz\"\r\n2\r\n1.9\r\n-0.5\r\n"
                                            "\"say \"\"hi\"\"\"\r\n65535\r\n"));
        // Reading the writer's bytes back gives the same values, so the two sides agree on quoting
        // and line ends.
        QCOMPARE(readAll(writer.bytes()),
                 QStringLiteral("\"GEÇİŞ, gaz\"|2|1.9|-0.5|\"say \"hi\"\"|65535"));
    }

    void fieldWriterCommit() {
        QTemporaryDir dir;
        const QString path = dir.filePath("status.lng");
        FieldWriter writer;
        writer.writeNumber(2);
        QVERIFY(writer.commit(path));
        QCOMPARE(fileBytes(path), QByteArray("2\r\n"));
        // Only the target file is left in the folder: nothing temporary remains after a commit.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"status.lng"});

        // A read-only file keeps its content, for root too.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        FieldWriter other;
        other.writeNumber(3);
        // Writing over a read-only file fails, and the old content stays.
        QVERIFY(!other.commit(path));
        QCOMPARE(fileBytes(path), QByteArray("2\r\n"));
        // A missing folder is not created: the commit fails.
        QVERIFY(!other.commit(dir.filePath("no such folder/status.lng")));
    }

    // The atomic path checks every write and the flush before the rename: whichever
    // fails, the old file stays byte for byte and no temporary file is left behind.
    void atomicWriteFailures_data() {
        // WriteStep values as ints so rows can be laid out as data; -1 never matches a step.
        QTest::addColumn<int>("failingStep");  // WriteStep, or -1 for none
        // Calls are counted per step, so 2 with Write lets the first write through and fails the
        // second.
        QTest::addColumn<int>("failingCall");  // 1 for the first call of that step
        QTest::addColumn<int>("error");
        // The expected WriteError: ENOSPC and EDQUOT both give DiskFull, EROFS ReadOnly, EACCES
        // NoPermission, and EIO Other.
        QTest::addColumn<int>("why");
        QTest::newRow("written") << -1 << 0 << 0 << int(WriteError::None);
        QTest::newRow("disk full at the first write") << int(WriteStep::Write) << 1 << ENOSPC << int(WriteError::DiskFull);
        QTest::newRow("disk full at a later write") << int(WriteStep::Write) << 2 << ENOSPC << int(WriteError::DiskFull);
        QTest::newRow("disk full at the flush") << int(WriteStep::Flush) << 1 << ENOSPC << int(WriteError::DiskFull);
        QTest::newRow("quota at the flush") << int(WriteStep::Flush) << 1 << EDQUOT << int(WriteError::DiskFull);
        QTest::newRow("read-only disk") << int(WriteStep::Write) << 1 << EROFS << int(WriteError::ReadOnly);
        QTest::newRow("no permission") << int(WriteStep::Write) << 1 << EACCES << int(WriteError::NoPermission);
        QTest::newRow("input/output error") << int(WriteStep::Flush) << 1 << EIO << int(WriteError::Other);
        QTest::newRow("the rename refused") << int(WriteStep::Rename) << 1 << EACCES << int(WriteError::NoPermission);
    }
    void atomicWriteFailures() {
        QFETCH(int, failingStep);
        QFETCH(int, failingCall);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("car.clb");
        writeFile(path, "the old settings\r\n");
        // An unusual set of permissions, so the last check proves the replaced file takes them
        // over instead of some default.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        const QFileDevice::Permissions permissions = QFile::permissions(path);
        // Large enough to take more than one write.
        const QByteArray bytes(200 * 1024, 'x');
        // ++calls runs only when the step matches, because && stops early; the count is therefore
        // per failing step.
        int calls = 0;
        setWriteFault([&](WriteStep step) {
            // 0 means no fault, and the real call goes ahead.
            return int(step) == failingStep && ++calls == failingCall ? error : 0;
        });
        const WriteError why = writeFileAtomically(path, bytes);
        // The fault is cleared before any check, since a failing check returns at once and would
        // leave it in force for later tests.
        setWriteFault({});
        // QTEST compares against the row's "why" column.
        QTEST(int(why), "why");
        // All or nothing: either the new bytes or the old ones, never a mix.
        QCOMPARE(fileBytes(path), why == WriteError::None ? bytes : QByteArray("the old settings\r\n"));
        // Hidden is included so a temporary file with a leading dot would also be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"car.clb"});
        // The permissions survive both success and failure.
        QCOMPARE(QFile::permissions(path), permissions);
    }

    // An addition that fails part of the way is cut off again: the file ends where it
    // ended, and the next addition follows the last whole one.
    void aFailedAdditionLeavesNothingBehind() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pety.txt");
        AppendFile file;
        // open gives WriteError as well, None on success.
        QCOMPARE(file.open(path), WriteError::None);
        QCOMPARE(file.append("2.5\r\n"), WriteError::None);
        int writes = 0;
        // The second write call of the next addition fails with no space left.
        setWriteFault([&](WriteStep step) { return step == WriteStep::Write && ++writes == 2 ? ENOSPC : 0; });
        QCOMPARE(file.append(QByteArray(200 * 1024, 'x')), WriteError::DiskFull);  // the first 64 KB went
        setWriteFault({});
        // The part already written is cut off, so the file holds only the first addition.
        QCOMPARE(fileBytes(path), QByteArray("2.5\r\n"));
        // After a failure the file stays open and usable; the new line follows the last whole one.
        QCOMPARE(file.append("2.6\r\n"), WriteError::None);
        QCOMPARE(fileBytes(path), QByteArray("2.5\r\n2.6\r\n"));
        file.close();
        // Appending after close gives Other, not a crash.
        QCOMPARE(file.append("2.7\r\n"), WriteError::Other);
        // Opening with true empties the file.
        QCOMPARE(file.open(path, true), WriteError::None);
        QCOMPARE(fileBytes(path), QByteArray());
    }

    // Code pages ------------------------------------------------------------------------
    void codePageRoundTrip_data() {
        // Each row pairs a text with its exact bytes in that code page; the last row checks signs
        // shared by the pages.
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Turkish") << int(CodePage::Win1254) << QStringLiteral("ÇĞİÖŞÜçğıöşü")
                                 << QByteArray("\xC7\xD0\xDD\xD6\xDE\xDC\xE7\xF0\xFD\xF6\xFE\xFC");
        QTest::newRow("Cyrillic") << int(CodePage::Win1251) << QStringLiteral("АЯаяЁёЄїҐ")
                                  << QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8\xAA\xBF\xA5");
        QTest::newRow("Greek") << int(CodePage::Win1253) << QStringLiteral("ΑΩαωςΆΏΐ")
                               << QByteArray("\xC1\xD9\xE1\xF9\xF2\xA2\xBF\xC0");
        QTest::newRow("shared signs") << int(CodePage::Win1253) << QStringLiteral("€…«»°± ok")
                                      << QByteArray("\x80\x85\xAB\xBB\xB0\xB1 ok");
    }
    void codePageRoundTrip() {
        QFETCH(int, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const auto page = CodePage(codePage);
        // Both directions are checked, so a table can be neither one-sided nor out of step.
        QCOMPARE(encode(text, page), bytes);
        QCOMPARE(decode(bytes, page), text);
    }

    void codePageEveryByteRoundTrips() {
        for (auto page : {CodePage::Win1254, CodePage::Win1251, CodePage::Win1253}) {
            // Every byte value decodes to exactly one character.
            for (int b = 0; b < 256; ++b) {
                const QByteArray byte(1, char(b));
                const QString text = decode(byte, page);
                QCOMPARE(text.size(), 1);
                // Bytes with no character decode to U+FFFD and are left out of the round trip;
                // every other byte must encode back to itself.
                if (text[0] != QChar(0xFFFD))
                    QCOMPARE(encode(text, page), byte);
            }
        }
    }

    void codePageUndefined() {
        // An undefined byte in each page decodes to U+FFFD.
        QCOMPARE(decode(QByteArray("\x81"), CodePage::Win1254), QString(QChar(0xFFFD)));
        QCOMPARE(decode(QByteArray("\xD2"), CodePage::Win1253), QString(QChar(0xFFFD)));
        QCOMPARE(decode(QByteArray("\x98"), CodePage::Win1251), QString(QChar(0xFFFD)));
        // A character missing from the page encodes to '?'.
        QCOMPARE(encode(QStringLiteral("Я"), CodePage::Win1254), QByteArray("?"));
        QCOMPARE(encode(QStringLiteral("ş"), CodePage::Win1251), QByteArray("?"));
        // U+FFFD itself also becomes '?'.
        QCOMPARE(encode(QString(QChar(0xFFFD)), CodePage::Win1254), QByteArray("?"));
        // A character beyond the basic plane, two UTF-16 units, becomes a single '?': "a", smile,
        // "b" gives "a?b".
        QCOMPARE(encode(QStringLiteral("a\U0001F600b"), CodePage::Win1254), QByteArray("a?b"));
    }

    void codePageForLanguages() {
        // Indexes 0, 1, 2 and 5 use Win1254, 3 Win1251 and 4 Win1253.
        QCOMPARE(codePageForLanguage(0), CodePage::Win1254);
        QCOMPARE(codePageForLanguage(1), CodePage::Win1254);
        QCOMPARE(codePageForLanguage(2), CodePage::Win1254);
        QCOMPARE(codePageForLanguage(3), CodePage::Win1251);
        QCOMPARE(codePageForLanguage(4), CodePage::Win1253);
        QCOMPARE(codePageForLanguage(5), CodePage::Win1254);
    }

    // Numbers ---------------------------------------------------------------------------
    void roundRatios_data() {
        // roundRatio divides and rounds halves to even: 8/16 = 0.5 gives 0, 24/16 = 1.5 gives 2,
        // and 2345/2000 = 1.1725 gives 1.17.
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("8/16") << qint64(8) << qint64(16) << 0 << 0.0;
        QTest::newRow("24/16") << qint64(24) << qint64(16) << 0 << 2.0;
        QTest::newRow("2345/2000") << qint64(2345) << qint64(2000) << 2 << 1.17;
        QTest::newRow("2355/2000") << qint64(2355) << qint64(2000) << 2 << 1.18;
        // Negative halves also go to the even neighbour: -1.5 gives -2 and -2.5 gives -2.
        QTest::newRow("-3/2") << qint64(-3) << qint64(2) << 0 << -2.0;
        QTest::newRow("-5/2") << qint64(-5) << qint64(2) << 0 << -2.0;
        // A negative denominator acts like a negative numerator: 7/-2 = -3.5 gives -4.
        QTest::newRow("7/-2") << qint64(7) << qint64(-2) << 0 << -4.0;
        QTest::newRow("1/3") << qint64(1) << qint64(3) << 3 << 0.333;
    }
    void roundRatios() {
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(roundRatio(numerator, denominator, decimals), expected);
    }

    void roundHalves_data() {
        // roundHalfEven rounds a half at the given decimal to the even digit, for either sign.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5") << 2.5 << 0 << 2.0;
        QTest::newRow("3.5") << 3.5 << 0 << 4.0;
        QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
        QTest::newRow("-3.5") << -3.5 << 0 << -4.0;
        // 0.125 is exact in binary, and its half goes to the even 2: 0.12.
        QTest::newRow("0.125") << 0.125 << 2 << 0.12;
        // 1.015 is stored a little below 1.015, yet it rounds as the written half to the even 2,
        // giving 1.02 and not 1.01.
        QTest::newRow("1.015 as written") << 1.015 << 2 << 1.02;
        QTest::newRow("2.6") << 2.6 << 0 << 3.0;
        // Just short of a half at whole numbers rounds down, even at this size.
        QTest::newRow("not quite a half") << 1000001.4995 << 0 << 1000001.0;
        QTest::newRow("large half") << 1000001.5 << 0 << 1000002.0;
    }
    void roundHalves() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(roundHalfEven(value, decimals), expected);
    }

    void wholeNumbers() {
        // toWhole rounds halves to even: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0.
        QCOMPARE(toWhole(2.5), 2);
        QCOMPARE(toWhole(3.5), 4);
        QCOMPARE(toWhole(-0.5), 0);
        // NaN gives 0.
        QCOMPARE(toWhole(std::nan("")), 0);
        // A value far beyond the integer range stays positive and does not wrap around.
        QVERIFY(toWhole(1e300) > 0);
        // Division by zero yields infinity and is not trapped.
        QVERIFY(std::isinf(roundRatio(1, 0, 2)));
    }

    void shortestText_data() {
        // fileNumberText gives the shortest text, never in exponent form.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.9") << 1.9 << "1.9";
        // A float widened to double prints as the float's shortest text, not the widened digits.
        QTest::newRow("float 1.9") << double(1.9f) << "1.9";
        QTest::newRow("0.7") << double(0.7f) << "0.7";
        // 1/3 as a double prints as "0.33333334", the shortest text of the single-precision value.
        QTest::newRow("third") << 1.0 / 3 << "0.33333334";
        QTest::newRow("whole") << 6000.0 << "6000";
        QTest::newRow("large") << 1e8 << "100000000";
        QTest::newRow("small") << 1e-5 << "0.00001";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("zero") << 0.0 << "0";
        // Minus zero prints as "0", without a sign.
        QTest::newRow("minus zero") << -0.0 << "0";
    }
    void shortestText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(fileNumberText(value), text);
        QString local = text;
        // numberText gives the same digits with the system's decimal separator.
        local.replace(QLatin1Char('.'), decimalSeparator());
        QCOMPARE(numberText(value), local);
    }

    void fixedDecimals() {
        const QString sep = decimalSeparator();
        // fixedText pads to the given decimals with the system separator.
        QCOMPARE(fixedText(2, 2), "2" + sep + "00");
        // Both halves follow the written digits to the even one: 1.125 gives 1.12 and 1.135 gives
        // 1.14.
        QCOMPARE(fixedText(1.125, 2), "1" + sep + "12");
        QCOMPARE(fixedText(1.135, 2), "1" + sep + "14");
    }

    void typedNumbers_data() {
        QTest::addColumn<QString>("text");
        // NaN marks rows where no number may come back.
        QTest::addColumn<double>("value");  // NaN: no number
        const double none = std::nan("");
        // typedNumber takes a point or a comma as decimal sign, a separator at either end, a sign
        // and surrounding blanks.
        QTest::newRow("point") << "3.5" << 3.5;
        QTest::newRow("comma") << "3,5" << 3.5;
        QTest::newRow("two digits before the point") << "12.5" << 12.5;
        QTest::newRow("whole") << "12" << 12.0;
        QTest::newRow("leading separator") << ",25" << 0.25;
        QTest::newRow("trailing separator") << "4." << 4.0;
        QTest::newRow("sign and blanks") << " -2,5 " << -2.5;
        // It refuses an empty text, a separator alone, two separators, grouping, trailing letters,
        // exponents and words.
        QTest::newRow("empty") << "" << none;
        QTest::newRow("separator alone") << "," << none;
        QTest::newRow("two separators") << "1.2.3" << none;
        QTest::newRow("thousands") << "1,000.5" << none;
        QTest::newRow("letters after") << "3.5ms" << none;
        QTest::newRow("exponent") << "1e3" << none;
        QTest::newRow("word") << "inf" << none;
    }
    void typedNumbers() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const auto typed = typedNumber(text);
        // A NaN row needs an empty result; the message shows the value if one came back anyway.
        if (std::isnan(value))
            QVERIFY2(!typed, qPrintable(QString::number(typed.value_or(0))));
        else
            QCOMPARE(typed.value_or(-999), value);
    }

    void leadingNumbers_data() {
        // leadingNumber reads the longest number at the start and gives 0 when there is none.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << "110" << 110.0;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("blanks and sign") << "  -3.5 V" << -3.5;
        QTest::newRow("fraction") << "12.5" << 12.5;
        QTest::newRow("no leading digit") << "-.5" << -0.5;
        // A second point ends the number: "1.2.3" gives 1.2.
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("plus") << "+7" << 7.0;
        // A blank between sign and digits means no number at all.
        QTest::newRow("blank between sign and digits") << "- 5" << 0.0;
        QTest::newRow("one blank") << " " << 0.0;
        // Four hundred nines overflow to infinity.
        QTest::newRow("beyond a double") << QString(400, QLatin1Char('9')) << qInf();
        // A value below the smallest double underflows to 0.
        QTest::newRow("below a double") << "0." + QString(400, QLatin1Char('0')) + "1" << 0.0;
    }
    void leadingNumbers() {
        QFETCH(QString, typed);
        QFETCH(double, number);
        QCOMPARE(leadingNumber(typed), number);
        // The system's decimal separator is taken like the point.
        typed.replace(QLatin1Char('.'), decimalSeparator());
        // Where the system separator is itself the point, this repeats the first check.
        QCOMPARE(leadingNumber(typed), number);
    }

    // Install root ----------------------------------------------------------------------
    void hostPathIgnoresCase() {
        TempRoot root(false);
        const QString dir = root.path() + "/VELNOR110/SYSTEM FILES";
        // Files in mixed case, so that lookups in other cases have to find them.
        writeFile(dir + "/Header.LNG", "x");
        writeFile(dir + "/TK tip/v110semi.a", "x");
        // hostPath maps a drive-letter path with backslashes under the root and matches each part
        // without regard to case, giving back the spelling on disk.
        QCOMPARE(hostPath("C:\\VELNOR110\\SYSTEM FILES\\Header.LNG"), dir + "/Header.LNG");
        QCOMPARE(hostPath("C:\\velnor110\\system files\\header.lng"), dir + "/Header.LNG");
        QCOMPARE(hostPath("c:\\VELNOR110\\SYSTEM FILES\\tk TIP\\V110SEMI.A"), dir + "/TK tip/v110semi.a");
        // Names not there yet keep their spelling (files about to be written).
        QCOMPARE(hostPath("C:\\VELNOR110\\system files\\New.clb"), dir + "/New.clb");
        // A file at the drive's top maps straight under the root.
        QCOMPARE(hostPath("C:\\marbestanic1.txt"), root.path() + "/marbestanic1.txt");
        // An already mapped path maps to itself.
        QCOMPARE(hostPath(dir + "/Header.LNG"), dir + "/Header.LNG");
    }

    void hostPathPrefersExactMatch() {
        TempRoot root(false);
        const QString dir = root.path() + "/VELNOR110/SYSTEM FILES";
        writeFile(dir + "/a.txt", "lower");
        writeFile(dir + "/A.TXT", "upper");
        // When two names differ only in case, the exact spelling wins.
        QCOMPARE(hostPath("C:\\VELNOR110\\SYSTEM FILES\\A.TXT"), dir + "/A.TXT");
        QCOMPARE(hostPath("C:\\VELNOR110\\SYSTEM FILES\\a.txt"), dir + "/a.txt");
    }

    void hostPathStaysUnderTheRoot() {
        TempRoot root(false);
        // ".." segments are resolved but cannot climb above the root: four steps up from two
        // levels down end at the root itself.
        QCOMPARE(hostPath("C:\\VELNOR110\\SYSTEM FILES\\..\\..\\..\\..\\etc\\passwd"),
                 root.path() + "/etc/passwd");
        // A single ".." moves to the sibling folder under the root.
        QCOMPARE(hostPath("C:\\VELNOR110\\SYSTEM FILES\\..\\USER FILES"),
                 root.path() + "/VELNOR110/USER FILES");
    }

    void hostPathOfARelativeName() {
        TempRoot root(false);
        const QString previous = QDir::currentPath();
        const QString user = root.path() + "/VELNOR110/USER FILES";
        writeFile(user + "/Ford.CLB", "x");
        // A relative name is resolved against the current folder.
        QDir::setCurrent(user);
        const QString mapped = hostPath("ford.clb");
        // The current folder is restored before the check, so a failing check leaves it as it was.
        QDir::setCurrent(previous);
        // Canonical paths are compared so different spellings of the same file match; the
        // lower-case name finds "Ford.CLB".
        QCOMPARE(QFileInfo(mapped).canonicalFilePath(), QFileInfo(user + "/Ford.CLB").canonicalFilePath());
    }

    void seedingCopiesWithoutOverwriting() {
        QTemporaryDir support;
        writeFile(support.filePath("header.lng"), "shipped");
        writeFile(support.filePath("TK tip/v111.hex"), "image");
        writeFile(support.filePath("README.md"), "about");
        const QByteArray previous = qgetenv("VELNOR_SUPPORT");
        // The support folder the seeding copies from.
        qputenv("VELNOR_SUPPORT", support.path().toLocal8Bit());
        TempRoot root(false);
        // The user's own copy, which the seeding must not overwrite.
        writeFile(root.systemFile("header.lng"), "the user's");
        seedRoot(root.path());
        // The variable is restored before the checks, so a failure cannot leak it into later
        // tests.
        if (previous.isEmpty())
            qunsetenv("VELNOR_SUPPORT");
        else
            qputenv("VELNOR_SUPPORT", previous);
        QCOMPARE(fileBytes(root.systemFile("header.lng")), QByteArray("the user's"));
        QCOMPARE(fileBytes(root.systemFile("TK tip/v111.hex")), QByteArray("image"));
        // A file outside the shipped set is not copied.
        QVERIFY(!QFile::exists(root.systemFile("README.md")));
        // Seeding also creates the user files folder.
        QVERIFY(QDir(root.path() + "/VELNOR110/USER FILES").exists());
    }

    void newRootIsSeeded() {
        QTemporaryDir support;
        writeFile(support.filePath("helpind.HLS"), "35\r\n");
        const QByteArray previousSupport = qgetenv("VELNOR_SUPPORT");
        const QByteArray previousRoot = qgetenv("VELNOR_ROOT");
        QTemporaryDir fresh;
        qputenv("VELNOR_SUPPORT", support.path().toLocal8Bit());
        // The root points to a folder that does not exist yet.
        qputenv("VELNOR_ROOT", (fresh.path() + "/root").toLocal8Bit());
        // The first lookup seeds the new root, so the shipped file is there to be found, whatever
        // the case of the name asked for.
        const QString mapped = hostPath("C:\\VELNOR110\\SYSTEM FILES\\HELPIND.hls");
        // Put back first, then removed if it was unset, since an empty value is not the same as no
        // variable.
        qputenv("VELNOR_SUPPORT", previousSupport);
        if (previousSupport.isEmpty())
            qunsetenv("VELNOR_SUPPORT");
        if (previousRoot.isEmpty())
            qunsetenv("VELNOR_ROOT");
        else
            qputenv("VELNOR_ROOT", previousRoot);
        QCOMPARE(fileBytes(mapped), QByteArray("35\r\n"));
        // The type-image folders are there for the load's file dialog.
        for (const char *folder : {"TK tip", "K_TK tip"})
            QVERIFY(QFileInfo(fresh.path() + "/root/VELNOR110/SYSTEM FILES/" + folder).isDir());
    }

    void relativeRootStaysPut() {
        QTemporaryDir base;
        const QString previousDir = QDir::currentPath();
        const QByteArray previousRoot = qgetenv("VELNOR_ROOT");
        QDir::setCurrent(base.path());
        // A relative root is resolved against the current folder at the first call.
        qputenv("VELNOR_ROOT", "demo");
        const QString first = installRoot();
        QDir(base.path()).mkpath("USER FILES/Ford");
        QDir::setCurrent(base.path() + "/USER FILES/Ford");
        // After a change of current folder the root does not move along.
        const QString later = installRoot();
        QDir::setCurrent(previousDir);
        if (previousRoot.isEmpty())
            qunsetenv("VELNOR_ROOT");
        else
            qputenv("VELNOR_ROOT", previousRoot);
        QCOMPARE(first, QDir(base.path()).absoluteFilePath("demo"));
        QCOMPARE(later, first);
    }

    void wildcardDeletion() {
        TempRoot root(false);
        const QString dir = root.systemFile("TK tip");
        writeFile(dir + "/V110SEMI.HEX", "x");
        writeFile(dir + "/v110semi.txt", "x");
        writeFile(dir + "/v110.hex", "x");
        // No match removes nothing and gives 0.
        QCOMPARE(removeMatching("C:\\VELNOR110\\SYSTEM FILES\\TK tip\\v109semi.*"), 0);
        // The pattern matches without regard to case, so both "V110SEMI.HEX" and "v110semi.txt"
        // go; the count is the number removed.
        QCOMPARE(removeMatching("C:\\VELNOR110\\SYSTEM FILES\\TK tip\\v110semi.*"), 2);
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"v110.hex"});
        // A missing folder gives 0 and no error.
        QCOMPARE(removeMatching("C:\\VELNOR110\\SYSTEM FILES\\no folder\\x.*"), 0);
    }

    // Port numbers ----------------------------------------------------------------------
    void portMapping() {
        TempRoot root(false);
        // Built-in defaults: port 1, 5 and 13 map to the devices shown, while 0 and 19 have none.
        QCOMPARE(deviceForPort(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(deviceForPort(5), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(deviceForPort(13), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(deviceForPort(0), QString());
        QCOMPARE(deviceForPort(19), QString());

        // A '#' starts a comment, the port name ignores case, blanks around '=' are dropped, and
        // an empty right side is allowed.
        writeFile(root.path() + "/ports.txt",
                  "# the bench adapter\r\ncom3 = /dev/pts/7   # simulator\r\nCOM4=\r\n");
        QCOMPARE(deviceForPort(3), QStringLiteral("/dev/pts/7"));
        // An empty entry leaves the port with no device.
        QCOMPARE(deviceForPort(4), QString());
        // A port not in the file keeps its default.
        QCOMPARE(deviceForPort(5), QStringLiteral("/dev/ttyUSB0"));

        // After mapPorts port 2 maps as given, and port 1 no longer has a device.
        root.mapPorts({{2, "/dev/pts/9"}});
        QCOMPARE(deviceForPort(2), QStringLiteral("/dev/pts/9"));
        QCOMPARE(deviceForPort(1), QString());
    }

    // A byte written leaves the port at once, not when the handler that wrote it has
    // returned to the event loop: a wait that follows a command counts from the wire.
    void writtenBytesLeaveAtOnce() {
        TempRoot root(false);
        // A pseudo-terminal stands in for the adapter; the master side is opened non-blocking for
        // the reads below.
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        // The guard closes the master on every return, including a failing check.
        const auto closeMaster = qScopeGuard([master] { ::close(master); });
        // Port 5 is pointed at the slave side of the pair.
        root.mapPorts({{5, QString::fromLocal8Bit(ptsname(master))}});
        SerialPort port;
        QVERIFY(port.open(5));
        for (int byte : {0xAA, 0x4D, 0x02})
            port.writeByte(byte);
        // The terminal hands the bytes on by itself; no event of this process runs.
        QByteArray got;
        QElapsedTimer waited;
        waited.start();
        // Polls the master for up to 5 s in 100 ms slices without running the event loop, so the
        // bytes can only arrive if writeByte sent them at once.
        while (got.size() < 3 && waited.elapsed() < 5000) {
            pollfd readable{master, POLLIN, 0};
            // A timeout or an error just tries again until the time is up.
            if (::poll(&readable, 1, 100) <= 0)
                continue;
            char bytes[8];
            // Up to 8 bytes at a time; a read may return fewer than were written.
            const ssize_t n = ::read(master, bytes, sizeof bytes);
            if (n > 0)
                got.append(bytes, int(n));
        }
        QCOMPARE(got, QByteArray("\xAA\x4D\x02", 3));
    }

    void portFileLineEnds_data() {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("CR alone") << QByteArray("\r");
        QTest::newRow("LF alone") << QByteArray("\n");
    }
    void portFileLineEnds() {
        QFETCH(QByteArray, lineEnd);
        TempRoot root(false);
        writeFile(root.path() + "/ports.txt", "COM3=/dev/pts/7" + lineEnd + "COM5=/dev/pts/8" + lineEnd);
        QCOMPARE(deviceForPort(3), QStringLiteral("/dev/pts/7"));
        QCOMPARE(deviceForPort(5), QStringLiteral("/dev/pts/8"));
        // Every line-end style parses, and no line is reported.
        QCOMPARE(unreadablePortLines(), QStringList());
    }

    // Lines that name no port are reported; their ports keep the default device.
    void unreadablePortLinesAreNamed() {
        TempRoot root(false);
        // No port file means no unreadable lines.
        QCOMPARE(unreadablePortLines(), QStringList());  // no file at all
        writeFile(root.path() + "/ports.txt",
                  "# bench\r\n\r\nCOM 5 = /dev/pts/3\r\nCOM19=/dev/pts/4\r\nCOM2=/dev/pts/5\r\n"
                  "ttyUSB0\r\nCOM4=\r\n");
        // Reported: a blank inside the port name, a port number with no device, and a line without
        // '='. Comments, blank lines and an empty entry are not reported.
        QCOMPARE(unreadablePortLines(), (QStringList{"COM 5 = /dev/pts/3", "COM19=/dev/pts/4", "ttyUSB0"}));
        // Port 5's line was unreadable, so it keeps its default.
        QCOMPARE(deviceForPort(5), QStringLiteral("/dev/ttyUSB0"));
        // A good line is still used beside bad ones.
        QCOMPARE(deviceForPort(2), QStringLiteral("/dev/pts/5"));
        QCOMPARE(deviceForPort(4), QString());
    }
};

// Runs under a core application without a GUI, as none of these tests uses widgets.
QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
