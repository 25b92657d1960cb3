/*
 * Checks the shipped support files as they sit in a freshly seeded temporary root. Each file is
 * named by its drive-style path, mapped to a host path, and read field by field through a reader
 * that decodes with a given code page. The language list read from header.lng drives a data-driven
 * test with one row per listed language. Each row checks that language's field file and the
 * fault-text file chosen for its list position. Bitmaps are checked byte-wise for a 24-bit header
 * and then decoded for their size, and the graph background is scanned pixel by pixel for its grid
 * lines.
 */
#include "platform/codepage.h"
#include "platform/fieldfile.h"
#include "platform/installroot.h"
#include "support/temproot.h"
#include <QFile>
#include <QImage>
#include <QTest>

// The support files we ship, read from a freshly seeded root the way start-up reads them.
namespace {

// Drive-style directory ending in a backslash, so a file name can be appended directly before
// hostPath turns the whole into a path on the host.
const QString SystemFiles = QStringLiteral("C:\\VELNOR110\\SYSTEM FILES\\");

// Gives an empty optional whenever FieldReader::open gives no reader, and callers treat that as a
// file with no fields.
std::optional<platform::FieldReader> openSystemFile(const QString &name,
                                                    platform::CodePage codePage) {
    return platform::FieldReader::open(platform::hostPath(SystemFiles + name), codePage);
}

// Collects fields until next() gives none; a file that does not open yields an empty list, so the
// size checks in the tests report it instead of an invalid index.
QList<platform::Field> allFields(const QString &name, platform::CodePage codePage) {
    QList<platform::Field> fields;
    auto reader = openSystemFile(name, codePage);
    if (!reader)
        return fields;
    while (auto field = reader->next())
        fields.append(*field);
    return fields;
}

// The language names up to the end marker, as start-up takes them.
QStringList languageNames() {
    const QList<platform::Field> fields = allFields(QStringLiteral("header.lng"),
                                                    platform::CodePage::Win1254);
    QStringList names;
    // Field 0 is taken even if it reads EOF, so a returned list holds at least one name, and no
    // more than 11 fields are looked at; with fields TURKCE, ENGLISH, EOF the loop returns the two
    // names at i == 2.
    for (int i = 0; i < fields.size() && i < 11; ++i) {
        if (i > 0 && fields[i].text.compare(QStringLiteral("EOF"), Qt::CaseInsensitive) == 0)
            return names;
        names.append(fields[i].text);
    }
    return {};   // no end marker within the first 11 fields
}

// Maps a list position to its fault-text file: positions 1 and 3 to 5 share one file, and any
// other position gives an empty name, which the language test rejects.
QString faultFileFor(int position) {
    switch (position) {
    case 0: return QStringLiteral("arizatr.mil");
    case 2: return QStringLiteral("arizaal.mil");
    case 1: case 3: case 4: case 5: return QStringLiteral("arizaen.mil");
    default: return {};
    }
}

}  // namespace

class TestSupportFiles : public QObject {
    Q_OBJECT
    TempRoot root;

private slots:
    void languageListAndChoiceAreUsable() {
        const QStringList names = languageNames();
        // Exactly these two names in this order, which become positions 0 and 1 of the data rows;
        // each name is later joined into a file name, so it must hold no path separator or "..".
        QCOMPARE(names, (QStringList{QStringLiteral("TURKCE"), QStringLiteral("ENGLISH")}));
        for (const QString &name : names)
            QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                         !name.contains(QStringLiteral("..")),
                     qPrintable(name));

        const auto choice = allFields(QStringLiteral("status.lng"), platform::CodePage::Win1254);
        QVERIFY(!choice.isEmpty());
        // The first field of status.lng must read as a number that indexes the list just read; the
        // check fails if fieldNumber gives no value.
        const auto index = platform::fieldNumber(choice.first());
        QVERIFY(index && *index >= 0 && *index < names.size());

        const auto help = allFields(QStringLiteral("helpind.HLS"), platform::CodePage::Win1254);
        QVERIFY(!help.isEmpty());
        QCOMPARE(platform::fieldNumber(help.first()), std::optional<double>(35));
    }

    // One row per listed language, named after it; if languageNames finds no end marker it returns
    // an empty list and the test gets no rows.
    void everyListedLanguageHasItsFieldsAndFaultTexts_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        const QStringList names = languageNames();
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names[i])) << i << names[i];
    }

    void everyListedLanguageHasItsFieldsAndFaultTexts() {
        QFETCH(int, position);
        QFETCH(QString, name);
        // The code page follows the list position, so each language's single-byte text is decoded
        // its own way.
        const auto codePage = platform::codePageForLanguage(position);
        const QList<platform::Field> fields = allFields(name + QStringLiteral(".lng"), codePage);
        // At least 248 fields keeps field 185 below in range; on failure the message is the count
        // found.
        QVERIFY2(fields.size() >= 248, qPrintable(QString::number(fields.size())));

        // Single-byte text decoded with the language's code page: the exit word (field 9)
        // and the petrol word LangText(20) (field 185) read as written.
        const QString exitWord = position == 0 ? QStringLiteral("ÇIKIŞ") : QStringLiteral("EXIT");
        const QString petrolWord = position == 0 ? QStringLiteral("BENZİN") : QStringLiteral("PETROL");
        QCOMPARE(fields[9 - 1].text, exitWord);
        QCOMPARE(fields[185 - 1].text, petrolWord);

        const QString faultFile = faultFileFor(position);
        QVERIFY2(!faultFile.isEmpty(), "no fault text file serves this position");
        // Fault texts are read with Win1254 whatever the language's own code page is.
        const QList<platform::Field> faults = allFields(faultFile, platform::CodePage::Win1254);
        QVERIFY2(faults.size() >= 64, qPrintable(faultFile));
        // The first 64 fault entries must each have non-blank text; a failure names the index.
        for (int i = 0; i < 64; ++i)
            QVERIFY2(!faults[i].text.trimmed().isEmpty(), qPrintable(QString::number(i)));
    }

    void picturesAre24BitBitmapsOfTheirSize_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");   // an empty size: any size
        QTest::newRow("graf") << QStringLiteral("graf.bmp") << QSize(395, 306);
        QTest::newRow("graf2") << QStringLiteral("graf2.bmp") << QSize(395, 306);
        QTest::newRow("enrich") << QStringLiteral("enrich.bmp") << QSize(920, 106);
        QTest::newRow("devir") << QStringLiteral("devir.bmp") << QSize(720, 356);
        // These pictures pass an empty QSize, so only their format and decodability are checked,
        // not their size.
        for (const char *name : {"injblu.bmp", "injred.bmp", "injgrn.bmp", "injyel.bmp",
                                 "injdum.bmp", "sema4t.bmp", "sema4e.bmp"})
            QTest::newRow(name) << QString::fromLatin1(name) << QSize();
    }

    void picturesAre24BitBitmapsOfTheirSize() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFile file(platform::hostPath(SystemFiles + name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray bytes = file.readAll();
        // A 14-byte file header plus a 40-byte info header make 54 bytes, so a shorter file cannot
        // hold pixels; this also keeps bytes 28 and 29 in range.
        QVERIFY(bytes.size() > 54 && bytes.startsWith("BM"));
        // The bit count is a little-endian 16-bit word, low byte first.
        QCOMPARE(quint8(bytes[28]) | quint8(bytes[29]) << 8, 24);   // bits per pixel
        QImage image;
        // Decoding confirms the pixel data is readable, not only the header.
        QVERIFY(image.loadFromData(bytes, "BMP"));
        if (!size.isEmpty())
            QCOMPARE(image.size(), size);
    }

    void graphBackgroundKeepsThePaneGrid() {
        // Released panes show this picture; its lines stand where the built-in grid's do,
        // two pixels wide: the grid line's own and the one before it.
        QImage image(platform::hostPath(SystemFiles + QStringLiteral("graf.bmp")));
        QVERIFY(!image.isNull());
        const QRgb line = qRgb(0, 64, 0);
        for (int y = 0; y < image.height(); ++y) {
            // Only rows 3 to 280 can be grid rows, and a row is one when y - 3 or y - 4 is a
            // multiple of 23: rows 3 and 4, then 26 and 27, up to 279 and 280. Every other row at
            // x = 50 must not have the grid colour, so stray lines fail as well.
            const bool gridRow = y >= 3 && y <= 280 && ((y - 4) % 23 == 0 || (y - 3) % 23 == 0);
            QCOMPARE(image.pixel(50, y) == line, gridRow);
        }
        for (int x = 0; x < image.width(); ++x) {
            // Row 10 is scanned across the whole width, and only these three column pairs may
            // carry the grid colour.
            const bool gridColumn = x == 103 || x == 104 || x == 202 || x == 203 || x == 302 || x == 303;
            QCOMPARE(image.pixel(x, 10) == line, gridColumn);
        }
    }
};

QTEST_MAIN(TestSupportFiles)
#include "test_support_files.moc"
