/*
 * Starts the main window on a temporary root laid out by StartupFiles and checks what start-up
 * reads: the language list and choice, the chosen language's captions and fault texts, the help
 * indicator, the diagram picture and ports.txt. It also checks that each spoiled file stops
 * start-up with a single message naming it. Started writes the files when it is built but loads
 * Form1 only in load(), so a test can change or remove a file in between; Messages collects what
 * would be shown. Later tests cover writing the choice back, captions and fonts for pages built
 * after start-up, and the exit. The exit runs in a child copy of this program, chosen in main by
 * --exit-child.
 */
#include "calibration/form2.h"
#include "link/jobcodes.h"
#include "link/requestmodes.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/installroot.h"
#include "platform/programend.h"
#include "settings/form8.h"
#include "shell/form1.h"
#include "shell/form3.h"
#include "shell/form9.h"
#include "shell/languagepage.h"
#include "shell/languages.h"
#include "shell/mainmenu.h"
#include "support/messages.h"
#include "support/startupfiles.h"
#include "support/temproot.h"
#include "tools/ecusim/ptysim.h"
#include "ui/captions.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <memory>

namespace {
// If the file cannot be opened, this gives an empty array, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same bytes every run: a small linear congruential sequence.
QByteArray randomBytes(int count) {
    // A fixed seed, so every run produces the same bytes.
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        // The char keeps bits 16 to 23 of the state and drops its low bits.
        bytes += char(state >> 16);
    }
    return bytes;
}

// A Windows-1254 text saved as UTF-16 (little-endian, with its byte-order mark).
QByteArray utf16(const QByteArray &text) {
    // The text is decoded to Unicode first, so each character can be written as its own 16-bit
    // unit.
    const QString decoded = platform::decode(text, platform::CodePage::Win1254);
    // FF FE is the little-endian byte-order mark.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : decoded) {
        // Each unit is written low byte first, then high byte.
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// Truncate makes sure shorter content fully replaces a longer default file. On failure QVERIFY
// returns only from this helper.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

template <class W>
W *control(QWidget *window, const QString &name) {
    for (W *found : window->findChildren<W *>(name))
        if (found->window() == window)
            return found;
    return nullptr;
}

// A button's or frame's caption as it shows: "&&" is one "&", a lone "&" only marks
// the character after it.
QString shownCaption(const QString &caption) {
    // For example, "DIL && İLETİŞİM" becomes "DIL & İLETİŞİM" and "&EXIT" becomes "EXIT". A lone
    // "&" at the very end is kept, because no character follows it.
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// A window on a root laid out by files.
struct Started {
    TempRoot root{false};
    Messages messages;
    std::unique_ptr<Form1> form1;
    bool loaded = false;

    // The files are written here, before any Form1 exists, so a test can overwrite or remove one
    // of them before load().
    explicit Started(const StartupFiles &files = {}) {
        files.writeTo(root);
    }
    // Each call builds a fresh Form1 and records whether it loaded.
    bool load() {
        form1 = std::make_unique<Form1>();
        loaded = form1->load();
        return loaded;
    }
    LanguageTexts &texts() { return form1->context().texts; }
};
}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The default layout lists two names and chooses index 0, Turkish.
    void loadsTheChosenLanguage() {
        Started s;
        QVERIFY(s.load());
        QCOMPARE(s.messages.texts, QStringList());
        Form1 &f = *s.form1;
        const LanguageTexts &texts = s.texts();

        QCOMPARE(f.windowTitle(), QStringLiteral("VELNOR LPG & CNG OTOGAZ SİSTEMLERİ"));
        QCOMPARE(f.page<LanguagePage>().Combo5->count(), 2);
        QCOMPARE(f.page<LanguagePage>().Combo5->itemText(1), QStringLiteral("English"));
        QCOMPARE(f.page<LanguagePage>().Combo5->currentIndex(), 0);
        // LangNames keeps the end marker after the names, here at index 2 because there are two
        // names.
        QCOMPARE(texts.LangNames[2], QStringLiteral("EOF"));
        QCOMPARE(texts.LangIndex, 0);

        // field(n) is the text StartupFiles writes as field n of the Turkce language file. The
        // checks below map each caption to its field, for example Command1 to field 4.
        const auto field = [](int n) { return StartupFiles::fieldText("Turkce", n); };
        QCOMPARE(f.Command1->text(), field(4));
        QCOMPARE(f.Command4->text(), field(8));
        QCOMPARE(f.Command5->text(), field(9));
        QCOMPARE(f.page<LanguagePage>().Label21[2]->text(), field(69));
        QCOMPARE(f.form2().Command1->text(), field(30));
        QCOMPARE(f.form2().Command2->text(), field(9));
        QCOMPARE(f.form2().Command3->text(), field(38));
        QCOMPARE(f.form2().Command4->text(), field(35));
        QCOMPARE(f.page<Form3>().Command1->text(), field(35));
        // LangText[k] is field 165 + k: index 0 is field 165 and index 83 is field 248, the last
        // one. Indices 84 and 85 have no field, so they stay empty.
        QCOMPARE(texts.LangText[0], field(165));
        QCOMPARE(texts.LangText[83], field(248));
        QVERIFY(texts.LangText[84].isEmpty() && texts.LangText[85].isEmpty());
        QCOMPARE(texts.StartCaption, field(30));
        QCOMPARE(texts.StopCaption, field(32));
        QCOMPARE(texts.CalibrateCaption, field(39));
        QCOMPARE(texts.InjectionTypeNames[2], field(90));
        QCOMPARE(texts.FaultTexts[0], QStringLiteral("tr fault 0"));
        QCOMPARE(texts.FaultTexts[63], QStringLiteral("tr fault 63"));

        QCOMPARE(f.Label33[2]->text(), QStringLiteral("1.10a"));
        QCOMPARE(f.page<Form9>().Picture1->pixmap().size(), QSize(40, 30));  // sema4t.bmp
        QVERIFY(!texts.AdvisorEnglish);
        QVERIFY(!texts.LangFont);
        // Every start writes the choice back.
        QCOMPARE(fileBytes(s.root.systemFile("status.lng")), QByteArray("0\r\n"));
        // Nothing opened, nothing sent; the link holds its input for the port search.
        QVERIFY(!f.context().port.isOpen());
        // Start-up leaves the request mode at ModeStartup and no job set.
        QCOMPARE(f.context().link.RequestMode, ModeStartup);
        QCOMPARE(f.context().jobs.JobCode, JobNone);
        QVERIFY(!f.isVisible() && !f.page<Form3>().isVisible() && !f.page<Form9>().isVisible());
    }

    // Both V110SEMI files are deleted, whatever the case or extension of their names, and v111.hex
    // stays.
    void clearsWithdrawnTypeImages() {
        Started s;
        const QString folder = s.root.systemFile("TK tip");
        writeFile(folder + "/V110SEMI.HEX", "x");
        writeFile(folder + "/v110semi.txt", "x");
        writeFile(folder + "/v111.hex", "x");
        QVERIFY(s.load());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"v111.hex"});
    }

    void helpIndicator_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        // Any written form of 35 enables help, including with a decimal point or quotes. Other
        // numbers disable it, and a file with no line end is still read.
        QTest::newRow("35") << QByteArray("35\r\n") << true;
        QTest::newRow("35.0") << QByteArray("35.0\r\n") << true;
        QTest::newRow("quoted") << QByteArray("\"35\"\r\n") << true;
        QTest::newRow("34") << QByteArray("34\r\n") << false;
        QTest::newRow("36") << QByteArray("36") << false;
    }
    void helpIndicator() {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        StartupFiles files;
        files.helpIndicator = content;
        Started s(files);
        QVERIFY(s.load());
        // HelpAvailable holds a value after a good load, whichever way it goes.
        QCOMPARE(s.texts().HelpAvailable, std::optional<bool>(enabled));
        // The tools column is built later; its help button takes the state then.
        auto *help = new QPushButton(s.form1.get());
        help->setObjectName("Command75(2)");
        applyLanguageTexts(s.texts(), help);
        QCOMPARE(help->isEnabled(), enabled);
        QCOMPARE(help->text(), StartupFiles::fieldText("Turkce", 248));
    }

    void languageList_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("loaded");
        // Names are read until the end marker, whatever its case. The line after "eof" is never
        // read.
        QTest::newRow("two names, eof") << QByteArray("Turkce\r\nEnglish\r\neof\r\nmore\r\n") << 1
                                        << QStringList{"Turkce", "English"} << "English";
        QTest::newRow("quoted, on one line") << QByteArray("\"Turkce\",\"English\",\"Eof\"") << 0
                                             << QStringList{"Turkce", "English"} << "Turkce";
        // Only a later EOF ends the list; an EOF in the first field is taken as a language name.
        QTest::newRow("first field EOF is a name") << QByteArray("EOF\r\nEnglish\r\nEOF\r\n") << 1
                                                   << QStringList{"EOF", "English"} << "English";
        QStringList ten;
        QByteArray tenList;
        for (int i = 0; i < 10; ++i) {
            ten << QStringLiteral("L%1").arg(i);
            tenList += "L" + QByteArray::number(i) + "\r\n";
        }
        // Ten names are accepted, while cannotStart shows that eleven stop start-up.
        QTest::newRow("ten names") << tenList + "EOF\r\n" << 1 << ten << "L1";
    }
    void languageList() {
        QFETCH(QByteArray, list);
        QFETCH(int, choice);
        QFETCH(QStringList, names);
        QFETCH(QString, loaded);
        StartupFiles files;
        files.choice = choice;
        Started s(files);
        writeFile(s.root.systemFile("header.lng"), list);
        // The chosen language's file and the English fault file are written in case the layout
        // lacks them for this choice.
        writeFile(s.root.systemFile(loaded + ".lng"), StartupFiles::languageFile(loaded, 248));
        writeFile(s.root.systemFile("arizaen.mil"), StartupFiles::faultFile("en", 64));
        QVERIFY2(s.load(), qPrintable(s.messages.texts.join('\n')));
        QComboBox *combo5 = s.form1->page<LanguagePage>().Combo5;
        QStringList items;
        for (int i = 0; i < combo5->count(); ++i)
            items << combo5->itemText(i);
        QCOMPARE(items, names);
        // The end marker is compared in upper case because the rows write it as eof, Eof or EOF.
        QCOMPARE(s.texts().LangNames[names.size()].toUpper(), QStringLiteral("EOF"));
        QCOMPARE(s.form1->Command1->text(), StartupFiles::fieldText(loaded, 4));
    }

    // Each row spoils one file; start-up must stop with a message naming it.
    void cannotStart_data() {
        // A default-constructed QByteArray is null and means the file is removed. QByteArray("")
        // is empty but not null, so "empty choice file" writes an empty file instead.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");  // null: the file is removed
        QTest::addColumn<QString>("shown");       // in the message besides the file
        const QByteArray gone;
        QTest::newRow("no help indicator") << "helpind.HLS" << gone << "missing";
        QTest::newRow("help indicator not a number") << "helpind.HLS" << QByteArray("yes\r\n") << "no number";
        QTest::newRow("no language list") << "header.lng" << gone << "missing";
        QTest::newRow("no choice file") << "status.lng" << gone << "missing";
        QTest::newRow("empty choice file") << "status.lng" << QByteArray("") << "no language number";
        QTest::newRow("no diagram") << "sema4t.bmp" << gone << "picture";
        QTest::newRow("diagram not a picture") << "sema4t.bmp" << QByteArray("BM nonsense") << "picture";
        QTest::newRow("no language file") << "Turkce.lng" << gone << "missing";
        QTest::newRow("no fault file") << "arizatr.mil" << gone << "missing";
        QTest::newRow("list without EOF") << "header.lng" << QByteArray("Turkce\r\nEnglish\r\n") << "\"EOF\"";
        QByteArray eleven;
        for (int i = 0; i < 11; ++i)
            eleven += "Turkce\r\n";
        QTest::newRow("eleven names") << "header.lng" << eleven + "EOF\r\n" << "\"EOF\"";
        // With two names the only choices are 0 and 1, so 2 names no entry.
        QTest::newRow("choice past the list") << "status.lng" << QByteArray("2\r\n") << "names no entry";
        QTest::newRow("choice of a half") << "status.lng" << QByteArray("1.5\r\n")
                                          << "\"1.5\" is not a whole number";
        QTest::newRow("choice below one") << "status.lng" << QByteArray("0.5\r\n")
                                          << "\"0.5\" is not a whole number";
        QTest::newRow("negative choice") << "status.lng" << QByteArray("-1\r\n") << "names no entry";
        QTest::newRow("choice far past the list") << "status.lng" << QByteArray("1e30\r\n")
                                                  << "choice 1e30 names no entry";
        // A name that leads out of the system files folder is refused before any language file is
        // opened.
        QTest::newRow("name leaves the folder")
            << "header.lng" << QByteArray("../../etc/Turkce\r\nEOF\r\n") << "outside the SYSTEM FILES";
        QTest::newRow("name with dots") << "header.lng" << QByteArray("..\r\nEOF\r\n") << "outside the SYSTEM FILES";
        // One field short of the 248 a language file needs.
        QTest::newRow("language file of 247 fields")
            << "Turkce.lng" << StartupFiles::languageFile("Turkce", 247) << "247 fields; 248";
        QTest::newRow("fault file of 63 fields")
            << "arizatr.mil" << StartupFiles::faultFile("tr", 63) << "63 fields; 64";
        // Files that are no text of their code page: each is malformed.
        QTest::newRow("language file of random bytes") << "Turkce.lng" << randomBytes(20000) << "malformed";
        QTest::newRow("fault file of random bytes") << "arizatr.mil" << randomBytes(4000) << "malformed";
        QTest::newRow("language file in UTF-16")
            << "Turkce.lng" << utf16(StartupFiles::languageFile("Turkce", 248)) << "malformed";
        QTest::newRow("fault file in UTF-16")
            << "arizatr.mil" << utf16(StartupFiles::faultFile("tr", 64)) << "malformed";
        QTest::newRow("control character in a caption")
            << "Turkce.lng" << StartupFiles::languageFile("Turkce", 248).replace("Turkce 40", "Turkce\x01 40")
            << "malformed";
        QTest::newRow("byte its code page does not hold")
            << "arizatr.mil" << StartupFiles::faultFile("tr", 64).replace("tr fault 5", "tr fault \x81")
            << "malformed";
    }
    // Start-up must fail with exactly one message, which holds the file's full path and the text
    // of the row.
    void cannotStart() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        Started s;
        if (content.isNull())
            QVERIFY(QFile::remove(s.root.systemFile(file)));
        else
            writeFile(s.root.systemFile(file), content);
        QVERIFY(!s.load());
        QCOMPARE(s.messages.texts.size(), 1);
        const QString message = s.messages.texts.first();
        QVERIFY2(message.contains(s.root.systemFile(file)),
                 qPrintable(message));
        QVERIFY2(message.contains(shown), qPrintable(message));
    }

    // The seventh name, G, is chosen; the layout gives it no fault file.
    void languageWithoutFaultFile() {
        StartupFiles files;
        files.languages = QStringList{"A", "B", "C", "D", "E", "F", "G"};
        files.choice = 6;
        Started s(files);
        // No fault file of its own: the English texts serve, and the start completes.
        QVERIFY2(s.load(), qPrintable(s.messages.texts.join('\n')));
        QCOMPARE(s.messages.texts, QStringList());
        QCOMPARE(s.texts().FaultTexts[0], QStringLiteral("en fault 0"));
        QCOMPARE(s.texts().FaultTexts[63], QStringLiteral("en fault 63"));
    }

    // status.lng is made read-only and holds "1" with no line end. Start-up still succeeds without
    // a message and leaves the file as it was, unlike the "0\r\n" rewrite in
    // loadsTheChosenLanguage.
    void readOnlyChoiceIsNotFatal() {
        StartupFiles files;
        files.choice = 1;
        Started s(files);
        const QString status = s.root.systemFile("status.lng");
        writeFile(status, "1");  // no line end: a rewrite would show
        QFile::setPermissions(status, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        QVERIFY(s.load());
        QCOMPARE(s.messages.texts, QStringList());
        QCOMPARE(fileBytes(status), QByteArray("1"));
        QCOMPARE(s.texts().LangIndex, 1);

        // A click then tells the user the choice cannot be kept.
        languageClicked(s.form1->context(), 0);
        QCOMPARE(s.messages.texts.size(), 1);
        QVERIFY(s.messages.texts.first().contains("could not be saved"));
        QCOMPARE(fileBytes(status), QByteArray("1"));
    }

    // A choice that cannot be written keeps the old file byte for byte and says why.
    void fullDiskKeepsTheChoice() {
        Started s;
        QVERIFY(s.load());
        const QString status = s.root.systemFile("status.lng");
        const QByteArray old = fileBytes(status);
        // Every write step fails with ENOSPC. The fault is cleared before the checks so that
        // nothing written later is affected.
        platform::setWriteFault([](platform::WriteStep) { return ENOSPC; });
        languageClicked(s.form1->context(), 1);
        platform::setWriteFault({});
        QCOMPARE(s.messages.texts.size(), 1);
        // The message carries the Turkish disk-full text because Turkish is the loaded language.
        QVERIFY2(s.messages.texts.first().contains(ui::turkish(ui::Msg::DiskFull)),
                 qPrintable(s.messages.texts.first()));
        QCOMPARE(fileBytes(status), old);
    }

    // A line of ports.txt that names no port is said once; the tool starts all the same.
    void unreadablePortLinesAreSaidAtStart() {
        Started s;
        // Lines are separated by bare CRs. Only "COM3=/dev/pts/9" is in the accepted form; the
        // space in "COM 5" and the colon in "COM7:" make the other two unreadable, and both appear
        // in the one message.
        writeFile(s.root.path() + "/ports.txt", "COM3=/dev/pts/9\rCOM 5=/dev/pts/4\rCOM7:/dev/pts/2\r");
        QVERIFY(s.load());
        QCOMPARE(s.messages.texts.size(), 1);
        const QString &message = s.messages.texts.first();
        QVERIFY2(message.contains("COM 5=/dev/pts/4") && message.contains("COM7:/dev/pts/2") &&
                     message.contains("ports.txt") && !message.contains("COM3"),
                 qPrintable(message));
    }

    // Support files saved with a UTF-8 byte-order mark read as without it.
    void byteOrderMarksAreSkipped() {
        Started s;
        for (const char *name : {"helpind.HLS", "header.lng", "status.lng", "Turkce.lng", "arizatr.mil"}) {
            const QString path = s.root.systemFile(name);
            // The UTF-8 byte-order mark is put in front of each file's existing bytes.
            writeFile(path, "\xEF\xBB\xBF" + fileBytes(path));
        }
        QVERIFY2(s.load(), qPrintable(s.messages.texts.join('\n')));
        QCOMPARE(s.form1->page<LanguagePage>().Combo5->itemText(0), QStringLiteral("Turkce"));
        QCOMPARE(s.form1->Command1->text(), StartupFiles::fieldText("Turkce", 4));
        QCOMPARE(s.texts().FaultTexts[0], QStringLiteral("tr fault 0"));
    }

    // A whole number is a choice however it is written.
    void languageChoice_data() {
        QTest::addColumn<QByteArray>("content");
        // Digits, a trailing ".0", and quotes with blanks all choose index 1.
        QTest::newRow("digits") << QByteArray("1\r\n");
        QTest::newRow("with a point") << QByteArray("1.0\r\n");
        QTest::newRow("quoted, blanks") << QByteArray("\" 1 \"\r\n");
    }
    void languageChoice() {
        QFETCH(QByteArray, content);
        Started s;
        writeFile(s.root.systemFile("status.lng"), content);
        QVERIFY2(s.load(), qPrintable(s.messages.texts.join('\n')));
        QCOMPARE(s.texts().LangIndex, 1);
        QCOMPARE(s.form1->Command1->text(), StartupFiles::fieldText("English", 4));
    }

    // A language or fault file saved as UTF-8 shows what its editor showed, in every
    // code page, with or without a byte-order mark.
    void utf8SupportFilesRead_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("exitWord");  // field 9
        QTest::addColumn<QString>("petrol");    // field 185, LangText(20)
        QTest::addColumn<QString>("fault");     // fault text 5
        // A null array, so nothing is put before the UTF-8 text.
        const QByteArray none;
        QTest::newRow("Turkish") << 0 << none << QStringLiteral("ÇIKIŞ") << QStringLiteral("BENZİN 80 °C")
                                 << QStringLiteral("Şalter arızası");
        QTest::newRow("English") << 1 << none << QStringLiteral("EXIT") << QStringLiteral("PETROL 80 °C")
                                 << QStringLiteral("Sensor over 120 °C");
        QTest::newRow("English, byte-order mark")
            << 1 << QByteArray("\xEF\xBB\xBF") << QStringLiteral("EXIT") << QStringLiteral("PETROL 80 °C")
            << QStringLiteral("Sensor over 120 °C");
        QTest::newRow("Cyrillic") << 3 << none << QStringLiteral("ВЫХОД") << QStringLiteral("БЕНЗИН 80 °C")
                                  << QStringLiteral("Sensor over 120 °C");
    }
    void utf8SupportFilesRead() {
        QFETCH(int, choice);
        QFETCH(QByteArray, mark);
        QFETCH(QString, exitWord);
        QFETCH(QString, petrol);
        QFETCH(QString, fault);
        StartupFiles files;
        // Adding two names makes four, so choice 3 is Russkij.
        files.languages << "Deutsch" << "Russkij";
        files.choice = choice;
        Started s(files);
        const QString name = files.languages[choice];
        // The quotes are included in the replacement so that only the whole field is changed, not
        // a longer text that contains it.
        const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
        // The generated file is read as Latin-1 so its bytes map one to one; the result is written
        // out as UTF-8.
        QString language = QString::fromLatin1(StartupFiles::languageFile(name, 248));
        language.replace(quoted(StartupFiles::fieldText(name, 9)), quoted(exitWord));
        language.replace(quoted(StartupFiles::fieldText(name, 185)), quoted(petrol));
        writeFile(s.root.systemFile(name + ".lng"), mark + language.toUtf8());
        // Choice 0 uses the Turkish fault texts; the other rows use the English ones.
        const QString prefix = choice == 0 ? "tr" : "en";
        QString faults = QString::fromLatin1(StartupFiles::faultFile(prefix, 64));
        faults.replace(quoted(prefix + " fault 5"), quoted(fault));
        // faultFileForLanguage(choice) gives the name of the fault file that start-up reads for
        // this choice.
        writeFile(s.root.systemFile(faultFileForLanguage(choice)), mark + faults.toUtf8());

        QVERIFY2(s.load(), qPrintable(s.messages.texts.join('\n')));
        QCOMPARE(s.messages.texts, QStringList());
        QCOMPARE(s.form1->Command5->text(), exitWord);
        QCOMPARE(s.texts().LangText[20], petrol);
        QCOMPARE(s.texts().FaultTexts[5], fault);
    }

    void choosingALanguageWritesTheChoice() {
        StartupFiles files;
        // Three names: Turkce, English and Deutsch.
        files.languages << "Deutsch";
        Started s(files);
        QVERIFY(s.load());
        QComboBox *combo5 = s.form1->page<LanguagePage>().Combo5;
        s.form1->page<LanguagePage>().show();
        combo5->setFocus();
        // The user picks the third name with the keyboard, as with the mouse.
        QTest::keyClick(combo5, Qt::Key_Down);
        QTest::keyClick(combo5, Qt::Key_Down);
        QCOMPARE(combo5->currentIndex(), 2);
        // The choice is written at once as "2" with a CR LF line end.
        QCOMPARE(fileBytes(s.root.systemFile("status.lng")), QByteArray("2\r\n"));
        QCOMPARE(s.texts().LangIndex, 2);
        // The texts change at the next start only.
        QCOMPARE(s.form1->Command1->text(), StartupFiles::fieldText("Turkce", 4));
        QCOMPARE(s.messages.texts, QStringList());
    }

    void secondLanguageIsEnglish() {
        StartupFiles files;
        files.choice = 1;
        Started s(files);
        QVERIFY(s.load());
        // The picture's size shows which diagram was loaded: 50 by 20 for the English one, 40 by
        // 30 for the Turkish one.
        QCOMPARE(s.form1->page<Form9>().Picture1->pixmap().size(), QSize(50, 20));  // sema4e.bmp
        QCOMPARE(s.texts().FaultTexts[5], QStringLiteral("en fault 5"));
        QCOMPARE(s.form1->Command1->text(), StartupFiles::fieldText("English", 4));
        QVERIFY(!s.texts().LangFont);

        // The equipment advisor takes its English captions, the injection-type label's
        // too; its list items stay as designed.
        s.form1->context().pages.open("Advisor");
        auto &form8 = s.form1->page<Form8>();
        QCOMPARE(form8.Label1->text(), QStringLiteral(" LPG EQUIPMENT CONFIGURATION "));
        QCOMPARE(form8.Command4[1]->text(), QStringLiteral("< BACK"));
        QCOMPARE(form8.Label5[3]->text(), QStringLiteral("Injection Type :"));
        // The list items keep their design text in Turkish.
        QCOMPARE(form8.Combo1->itemText(0), QStringLiteral("Sıralı"));
    }

    void turkishKeepsTheAdvisorsDesignCaptions() {
        Started s;
        QVERIFY(s.load());
        s.form1->context().pages.open("Advisor");
        // Under Turkish the advisor shows its design captions.
        QCOMPARE(s.form1->page<Form8>().Label1->text(), QStringLiteral("LPG EKİPMAN KONFİGÜRASYONU"));
        QCOMPARE(s.form1->page<Form8>().Label5[3]->text(), QStringLiteral("Enjeksiyon Tipi :"));
    }

    void pagesBuiltLaterTakeTheirCaptions() {
        Started s;
        QVERIFY(s.load());
        // A page of the main window with a frame caption, two labels and three lists.
        auto *page = new QGroupBox(s.form1.get());
        // Names with an index suffix such as "Label8(0)" tell applyLanguageTexts which caption
        // each widget takes.
        page->setObjectName("Frame3");
        auto *label = new QLabel(page);
        label->setObjectName("Label8(0)");
        auto *types = new QComboBox(page);
        types->setObjectName("Combo7");
        auto *injection = new QComboBox(page);
        injection->setObjectName("Combo8");
        auto *sensors = new QComboBox(page);
        sensors->setObjectName("Combo9");
        // Combo9 starts with two design items, and the count stays at 2 after the texts are
        // applied.
        sensors->addItems({"design 0", "design 1"});
        applyLanguageTexts(s.texts(), page);

        const auto field = [](int n) { return StartupFiles::fieldText("Turkce", n); };
        QCOMPARE(page->title(), field(2));
        QCOMPARE(label->text(), field(59));
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(0), QStringLiteral("7"));  // field 106, unquoted 007
        QCOMPARE(types->itemText(1), field(105));
        // The injection list takes twelve fields, 88 through 99 (99 - 88 + 1 = 12).
        QCOMPARE(injection->count(), 12);
        QCOMPARE(injection->itemText(0), field(88));
        QCOMPARE(injection->itemText(11), field(99));
        QCOMPARE(sensors->count(), 2);
        QCOMPARE(sensors->itemText(1), field(87));
        // Applying again changes nothing.
        applyLanguageTexts(s.texts(), page);
        QCOMPARE(types->count(), 2);
    }

    void specialFonts_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("fontSet");
        QTest::addColumn<QString>("exitWord");
        // Only choices 3 and 4 set the special font.
        QTest::newRow("2") << 2 << false << "Deutsch 9";
        QTest::newRow("3 Cyrillic") << 3 << true << "Выход 9";
        QTest::newRow("4 Greek") << 4 << true << "Έξοδος 9";
        QTest::newRow("5") << 5 << false << "Espanol 9";
    }
    void specialFonts() {
        QFETCH(int, choice);
        QFETCH(bool, fontSet);
        QFETCH(QString, exitWord);
        StartupFiles files;
        files.languages = QStringList{"Turkce", "English", "Deutsch", "Russkiy", "Ellinika", "Espanol"};
        files.choice = choice;
        Started s(files);
        QVERIFY(s.load());
        Form1 &f = *s.form1;
        // Languages 3 and 4 are decoded in their own code pages.
        QCOMPARE(f.Command5->text(), exitWord);
        // Deutsch has its own fault file, with the "al" prefix; the other choices fall back to
        // English.
        QCOMPARE(s.texts().FaultTexts[0], choice == 2 ? QStringLiteral("al fault 0") : QStringLiteral("en fault 0"));
        QCOMPARE(bool(s.texts().LangFont), fontSet);

        // A page built after start-up, with targets and controls that keep their font.
        auto *frame = new QGroupBox(&f);
        frame->setObjectName("Frame32");
        auto *text6 = new QLineEdit(frame);
        text6->setObjectName("Text6(0)");
        auto *fold = new QPushButton(frame);
        fold->setObjectName("Command73");
        auto *plus = new QPushButton("+", frame);
        plus->setObjectName("Command72(0)");
        // The design font is saved before the texts are applied, so the check can show that "+"
        // keeps it.
        const QFont design = plus->font();
        applyLanguageTexts(s.texts(), frame);

        // The special font is Arial, 11 point, bold.
        const auto special = [](const QWidget *w) {
            const QFont font = w->font();
            return font.family() == "Arial" && font.pointSize() == 11 && font.bold();
        };
        // These widgets take the special font only when LangFont is set.
        for (QWidget *target : std::initializer_list<QWidget *>{
                 f.page<LanguagePage>().Combo5, f.page<LanguagePage>().Label21[2], f.Command1, f.Text1[0],
                 text6, frame, f.form2().Label1, f.form2().Command4})
            QVERIFY2(special(target) == fontSet, qPrintable(target->objectName()));
        // These widgets never take the special font, whatever the language.
        for (QWidget *kept : std::initializer_list<QWidget *>{
                 f.Label33[1], fold, plus, f.form2().Command1, f.page<Form3>().Command1})
            QVERIFY2(!special(kept), qPrintable(kept->objectName()));
        QCOMPARE(plus->font(), design);
    }

    // Exit ends the process: it runs in a child copy of this program, on a port that
    // the simulated ECU serves. Only an open port hears the stream stop.
    void exitEndsTheProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("portOpen");
        QTest::newRow("ÇIKIŞ, no port") << "click" << false;
        QTest::newRow("ÇIKIŞ, port open") << "click" << true;
        QTest::newRow("title bar, port open") << "close" << true;
    }
    void exitEndsTheProgram() {
        QFETCH(QString, how);
        QFETCH(bool, portOpen);
        Started s;
        ecusim::PtySim sim;
        QVERIFY2(sim.isOpen(), qPrintable(sim.errorString()));
        // COM3 is mapped to the pty the simulated ECU serves.
        s.root.mapPorts({{3, sim.slavePath()}});
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child show its window with no display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        // The child gets the mode, the row's way of leaving and the port to open, or 0 for none.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--exit-child", how, portOpen ? "3" : "0"});
        // Waits up to 20 s for the child to end.
        QVERIFY(sim.waitUntil([&] { return child.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0,
                 qPrintable(QString::number(child.exitCode()) + child.readAllStandardError()));
        if (portOpen) {
            // An open port hears exactly one command, AA 37 00, and nothing else.
            QVERIFY(sim.waitForCommand({0xAA, 0x37, 0x00}, 2000));
            QCOMPARE(sim.log().size(), 1);
        } else {
            // With no port open, the test waits a little to show that nothing arrives.
            QTest::qWait(300);
            QCOMPARE(sim.log().size(), 0);
        }
    }

    // The same road in this process, with the ending watched instead of carried out.
    void exitStopsTheWatchdog() {
        Started s;
        QVERIFY(s.load());
        ecusim::PtySim sim;
        s.root.mapPorts({{3, sim.slavePath()}});
        Context &ctx = s.form1->context();
        QVERIFY(ctx.port.open(3));
        ctx.timers[Timer21Watchdog].setEnabled(true);
        struct Ended { int status; };
        // Throwing unwinds out of exitProgram, so this process does not end. The hook is reset
        // afterwards so other tests end normally.
        platform::setProgramEnding([](int status) { throw Ended{status}; });
        int status = -1;
        try {
            s.form1->exitProgram();
        } catch (const Ended &ended) {
            status = ended.status;
        }
        platform::setProgramEnding({});
        QCOMPARE(status, 0);
        // The exit turns off the watchdog timer and sends the same stop command the child does.
        QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
        QVERIFY(sim.waitForCommand({0xAA, 0x37, 0x00}, 2000));
        ctx.port.close();
    }

    // The files we ship start the tool in both languages.
    void shippedFilesStart_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("exitWord");
        QTest::addColumn<QString>("languageButton");  // field 27, as it shows
        QTest::addColumn<QString>("vehicleFrame");    // field 20, as it shows
        QTest::newRow("Turkish") << 0 << QStringLiteral("ÇIKIŞ") << QStringLiteral("DIL & İLETİŞİM")
                                 << QStringLiteral(" ARAÇ TİPİ & ENJEKTÖRLER");
        QTest::newRow("English") << 1 << QStringLiteral("EXIT") << QStringLiteral("LANGUAGE & PORT")
                                 << QStringLiteral(" VEHICLE & INJECTORS");
    }
    void shippedFilesStart() {
        QFETCH(int, choice);
        QFETCH(QString, exitWord);
        // Only status.lng is written; every other file is the one the root already holds.
        TempRoot root;
        Messages messages;
        writeFile(root.systemFile("status.lng"), QByteArray::number(choice) + "\r\n");
        Form1 form1;
        QVERIFY2(form1.load(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(form1.Command5->text(), exitWord);
        const LanguageTexts &texts = form1.context().texts;
        // All 84 captions and all 64 fault texts must be present.
        for (int k = 0; k < 84; ++k)
            QVERIFY2(!texts.LangText[k].isEmpty(), qPrintable(QString::number(k)));
        for (int i = 0; i < 64; ++i)
            QVERIFY2(!texts.FaultTexts[i].isEmpty(), qPrintable(QString::number(i)));
        QVERIFY(!form1.page<Form9>().Picture1->pixmap().isNull());
        // A lone "&" and a doubled one both show as "&" on buttons and frames.
        QTEST(shownCaption(form1.menu().button("Command18")->text()), "languageButton");
        auto *frame = new QGroupBox(&form1);
        frame->setObjectName("Frame32");
        applyLanguageTexts(texts, frame);
        QTEST(shownCaption(frame->title()), "vehicleFrame");
    }
};

// The child of exitEndsTheProgram: starts the tool on the root in VELNOR_ROOT and
// leaves it the way the row says, with the port of the third argument open (0: none).
// Status 0 from the program's own end; 3 when the tool would not start, 5 when the
// port would not open, 4 when it went on living.
static int exitChild(int argc, char **argv) {
    // The application must exist before any widget is built.
    QApplication app(argc, argv);
    // Every message is answered Ok, so no dialog waits for a user.
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return platform::Answer::Ok; });
    Form1 form1;
    if (!form1.load())
        return 3;
    form1.show();
    // toInt gives 0 for text that is not a number, so that case opens no port.
    const int port = argc >= 4 ? QByteArray(argv[3]).toInt() : 0;
    if (port != 0 && !form1.context().port.open(port))
        return 5;
    if (QString::fromLatin1(argv[2]) == QLatin1String("click"))
        QTest::mouseClick(form1.Command5, Qt::LeftButton);
    else
        form1.close();
    // This is reached only if the click or the close did not end the process.
    return 4;
}

// The child mode is checked before QTest runs, so a child copy never runs the tests; this is why
// the file has its own main instead of QTEST_MAIN.
int main(int argc, char **argv) {
    if (argc >= 3 && QByteArray(argv[1]) == "--exit-child")
        return exitChild(argc, argv);
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"
