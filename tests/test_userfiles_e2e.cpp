/*
 * Runs SAVE (ECU to file), LOAD (file to ECU) and the factory-default load through the User files
 * page against a simulated ECU in a LinkRig. fillEcu gives the ECU known settings, chooseNames
 * fills the page's four name boxes, and each test then presses page buttons and checks the ECU,
 * the blocks in ctx, the labels, the files under USER FILES and the frames the simulator logged.
 * Message boxes go through a replaceable answerer that records their texts; tests that install it
 * reset it afterwards. clearLog before a press limits rig.received to what that press sent.
 */
#include "calibration/form2.h"
#include "link/linkstate.h"
#include "platform/dialogs.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include "settings/userfiles.h"
#include "settings/userfilespage.h"
#include "shell/mainmenu.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/windows.h"
#include "ui/messages.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>

namespace {
// An ECU whose calibration words survive the read's decoding and SAVE's encoding.
void fillEcu(ecusim::Engine &ecu, int version, bool extended) {
    ecu.extended = extended;
    // Each config byte and data word gets a value that differs from its neighbours, e.g. config[1]
    // = 16 and data[12] = (733*12+29) % 65536 = 8825, so a value landing in the wrong place
    // changes the compared arrays.
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        ecu.config[i] = (11 * i + 5) % 256;
    for (int i = 0; i < ecusim::Engine::DataWords; ++i)
        ecu.data[i] = (733 * i + 29) % 65536;
    // These words override the pattern with fixed values, and words 7 to 10 are zeroed below.
    const std::pair<int, int> calibration[] = {{0, 16384}, {1, 1000},  {2, 5000},   {3, 20480},
                                               {4, 64536}, {5, 16384}, {6, 0},      {18, 2621},
                                               {19, 33018}, {20, 100}, {21, 65516}};
    for (const auto &[word, value] : calibration)
        ecu.data[word] = value;
    for (int w = 7; w <= 10; ++w)
        ecu.data[w] = 0;
    ecu.config[19] |= 1;  // as a write of a 1.09 ECU leaves it
    ecu.setVersionCode(version);
}

// Texts of every message shown while answerMessages' answerer is installed; each call to
// answerMessages clears it.
QStringList messages;

void answerMessages() {
    messages.clear();
    platform::setMessageAnswerer([](const platform::MessageRequest &request) {
        messages << request.text;
        return platform::Answer::Ok;
    });
}

// Sets the edit text of the three folder boxes and the file-name box, which decide the folder and
// file that SAVE and LOAD use.
void chooseNames(UserFilesPage &page, const UserFileNames &names) {
    page.Combo1->setEditText(names.level1);
    page.Combo2->setEditText(names.level2);
    page.Combo10->setEditText(names.level3);
    page.Combo3->setEditText(names.file);
}

// The saved file lands at userFilesFolder of the three levels plus "/34 XY 77.clb".
const UserFileNames Names{"Fiat", "Doblo", "2010", "34 XY 77"};
}  // namespace

// SAVE, LOAD and the factory defaults through the User files page, against the
// simulated ECU.
class TestUserFilesEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void saveThenLoadThroughTheEcu_data() {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("lines");
        // The saved file's line count grows with the ECU's data words: 112 for 22 words and 140
        // for 50, 28 more lines for 28 more words.
        QTest::newRow("22 words") << false << 112;
        QTest::newRow("50 words") << true << 140;
    }
    void saveThenLoadThroughTheEcu() {
        QFETCH(bool, extended);
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), 41, extended);
        // Set after fillEcu; the read must carry it into DataBlock[9] as 256.
        rig.ecu().data[9] = 0x0100;  // a fault the ECU keeps
        Context &ctx = rig.ctx();
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        // A copy of the config bytes before SAVE, to show the writes leave them unchanged and that
        // LOAD later restores them.
        const auto original = rig.ecu().config;

        // ECU to file.
        menu(ctx).button("Command48")->show();
        menu(ctx).button("Command48")->click();
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QVERIFY(page.isVisibleTo(&form1(ctx)));
        QVERIFY(page.Command25->isEnabled());
        // After the read, SAVE is enabled and LOAD is not.
        QVERIFY(!page.Command26->isEnabled());
        chooseNames(page, Names);
        rig.sim.clearLog();
        page.Command25->click();
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(page.Label7->text(), QStringLiteral("T39"));
        QVERIFY(!page.Command25->isEnabled() && !page.Command26->isEnabled());
        QVERIFY(form1(ctx).isEnabled());
        QCOMPARE(ctx.blocks.DataBlock[9], 256.0f);  // taken over from the ECU
        // Only frames starting 46, AA 58 or AA 42 are kept, so the order of block reads and writes
        // can be compared exactly.
        const QStringList written = rig.received().filter(QRegularExpression("^(46|AA 58|AA 42)"));
        // One copy of each block first shows the car is the one read.
        QCOMPARE(written, (QStringList{"AA 58 02", "AA 42 02", "46 42 02", "46 58 02", "AA 58 02", "AA 58 02",
                                       "AA 42 02", "AA 42 02"}));
        QCOMPARE(rig.ecu().config, original);
        const auto fields = readFields(userFilesFolder({Names.level1, Names.level2, Names.level3}) +
                                       QStringLiteral("/34 XY 77.clb"));
        QVERIFY(fields);
        QTEST(int(fields->size()), "lines");

        // Another car's settings in the ECU; file to ECU brings the saved ones back.
        for (int n = 0; n < 75; ++n)
            rig.ecu().config[n] = 3;
        // With bytes 0 to 74 set to 3 and word 12 to 7, a LOAD that did nothing would fail the
        // comparisons below.
        rig.ecu().data[12] = 7;
        menu(ctx).button("Command7")->show();
        menu(ctx).button("Command7")->click();
        // Opening LOAD reads the ECU again, so ConfigBlock[40] shows the overwritten 3 before any
        // file is applied; LOAD is then enabled, SAVE not, and the file box keeps the saved name.
        QCOMPARE(ctx.blocks.ConfigBlock[40], 3.0f);
        QVERIFY(!page.Command25->isEnabled());
        QVERIFY(page.Command26->isEnabled());
        QCOMPARE(page.Combo3->currentText(), Names.file);
        page.Command26->click();
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(page.Label7->text(), QStringLiteral("T39"));
        QCOMPARE(rig.ecu().config, original);
        // Word 12 comes back as 8825, the value fillEcu wrote, taken from the file.
        QCOMPARE(rig.ecu().data[12], (733 * 12 + 29) % 65536);
        // A saved file carries no version: the write takes the ECU's own back.
        QCOMPARE(ctx.blocks.VersionCode, 41);
        QCOMPARE(ctx.blocks.DataBlock[14], 41.0f);

        // Leaving the page stops any stream twice and has the next opener read again.
        ctx.link.EcuSettingsRead = 1;
        rig.sim.clearLog();
        page.Command27->click();
        QCOMPARE(rig.received(), (QStringList{"AA 37 00", "AA 37 00"}));
        QVERIFY(page.isHidden());
        QVERIFY(!form1(ctx).Command1->isHidden());
        QCOMPARE(ctx.link.EcuSettingsRead, 0);
    }

    void writesThatCannotBeSentAreRefused() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), 41, false);
        Context &ctx = rig.ctx();
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        menu(ctx).button("Command48")->show();
        menu(ctx).button("Command48")->click();
        chooseNames(page, Names);
        // The fuel-level page lets numbers above a byte through.
        ctx.blocks.ConfigBlock[72] = 300;
        rig.sim.clearLog();
        page.Command25->click();
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QVERIFY(form2(ctx).isVisible());
        // Said as a refusal: nothing saved or sent, and why; no cable advice.
        QCOMPARE(form2(ctx).Label1->text(), ui::text(ui::Msg::NothingSavedOrSent, 0));
        QCOMPARE(form2(ctx).Label2[0]->text(), ui::text(ui::Msg::ValueOutOfRange, 0));
        // The second reason line stays empty.
        QCOMPARE(form2(ctx).Label2[1]->text(), QString());
        QVERIFY(!form1(ctx).isEnabled());
        QCOMPARE(page.Label7->text(), ui::text(ui::Msg::NothingSavedOrSent, 0));
        QVERIFY(rig.received().isEmpty());
        QVERIFY(folderEntries(userFilesFolder()).isEmpty());
        // The main window stays disabled while the message window is shown, and its close button
        // enables it again.
        form2(ctx).Command4->click();
        QVERIFY(form1(ctx).isEnabled());
    }

    // A SAVE whose file cannot be written keeps the old file byte for byte, says why,
    // and does not go on to write the ECU.
    void unwritableFileKeepsTheOldOne_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("why");
        // Each row gives an errno, the write step at which it is raised, and the Turkish reason
        // the message must contain; ENOSPC is tried at both the write and the flush.
        QTest::newRow("disk full") << ENOSPC << int(platform::WriteStep::Write) << ui::turkish(ui::Msg::DiskFull);
        QTest::newRow("disk full at the flush") << ENOSPC << int(platform::WriteStep::Flush)
                                                << ui::turkish(ui::Msg::DiskFull);
        QTest::newRow("read-only") << EROFS << int(platform::WriteStep::Write) << ui::turkish(ui::Msg::ReadOnly);
        QTest::newRow("no permission") << EACCES << int(platform::WriteStep::Write)
                                       << ui::turkish(ui::Msg::NoPermission);
    }
    void unwritableFileKeepsTheOldOne() {
        QFETCH(int, error);
        QFETCH(int, step);
        QFETCH(QString, why);
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), 41, false);
        Context &ctx = rig.ctx();
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        menu(ctx).button("Command48")->show();
        menu(ctx).button("Command48")->click();
        QCOMPARE(ctx.flags.TransferFailed, 0);
        const QString folder = userFilesFolder({Names.level1, Names.level2, Names.level3});
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/34 XY 77.clb");
        // An earlier file of 112 lines of "7" is written first, and its bytes are kept in old to
        // compare after the failed SAVE.
        QVERIFY(writeLinesAtomically(file, QStringList(112, QStringLiteral("7"))));
        const QByteArray old = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        chooseNames(page, Names);
        answerMessages();
        // The hook returns the row's errno only at the chosen step and 0 elsewhere; it is cleared
        // right after the click so no later write fails.
        platform::setWriteFault([&](platform::WriteStep at) { return int(at) == step ? error : 0; });
        rig.sim.clearLog();
        page.Command25->click();
        platform::setWriteFault({});
        platform::setMessageAnswerer({});
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(why), qPrintable(messages.first()));
        QVERIFY(messages.first().contains(QStringLiteral("34 XY 77")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // Listing hidden entries as well shows no other file is left in the folder after the
        // failed write.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"34 XY 77.clb"});
        QVERIFY(rig.received().filter(QRegularExpression("^(46|AA 58|AA 42)")).isEmpty());
        QVERIFY(page.Label7->text().isEmpty());
        QVERIFY(page.Command25->isEnabled());
    }

    void positionTheEcuChangesFailsTheWrite() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), 41, false);
        Context &ctx = rig.ctx();
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        menu(ctx).button("Command48")->show();
        menu(ctx).button("Command48")->click();
        chooseNames(page, Names);
        // The value sent for position 60; after the failure ConfigBlock[60] must still hold it,
        // not the ECU's 200.
        const float sent = ctx.blocks.ConfigBlock[60];
        // The ECU keeps its own idea of position 60 once the frame is in.
        QTimer clamp;
        // Every 5 ms the log is scanned; once a "46 58 02" frame is there, config[60] becomes 200
        // and the timer stops, so the ECU no longer holds the value written.
        QObject::connect(&clamp, &QTimer::timeout, [&] {
            for (const auto &message : rig.sim.log())
                if (message.text() == QLatin1String("46 58 02")) {
                    rig.ecu().config[60] = 200;
                    clamp.stop();
                }
        });
        rig.sim.clearLog();
        clamp.start(5);
        page.Command25->click();
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        // The file is saved although the ECU write fails, and SAVE stays enabled.
        QCOMPARE(page.Label7->text(), QStringLiteral("T11"));  // saved, not written
        QCOMPARE(ctx.blocks.ConfigBlock[60], sent);
        QVERIFY(page.Command25->isEnabledTo(&form1(ctx)));
        QVERIFY(QFile::exists(userFilesFolder({Names.level1, Names.level2, Names.level3}) +
                              QStringLiteral("/34 XY 77.clb")));
    }

    void namesOutsideTheTreeAreRefused_data() {
        QTest::addColumn<QString>("level1");
        QTest::addColumn<QString>("level2");
        QTest::addColumn<QString>("level3");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // Each row breaks one name rule, with the text expected: an empty level, "..",
        // backslashes, a control character, a lone dot or a leading dot.
        QTest::newRow("empty level 1") << "" << "b" << "c" << "d" << "T1";
        QTest::newRow("parent as level 2") << "a" << ".." << "c" << "d" << "T2";
        QTest::newRow("separator in level 3") << "a" << "b" << "..\\..\\SYSTEM FILES" << "d" << "T60";
        QTest::newRow("control in the name") << "a" << "b" << "c" << "x\ty" << "T3";
        QTest::newRow("dot as the name") << "a" << "b" << "c" << "." << "T3";
        QTest::newRow("hidden level 2") << "a" << ".cache" << "c" << "d" << "T2";
        QTest::newRow("hidden name") << "a" << "b" << "c" << ".x" << "T3";
    }
    void namesOutsideTheTreeAreRefused() {
        QFETCH(QString, level1);
        QFETCH(QString, level2);
        QFETCH(QString, level3);
        QFETCH(QString, file);
        LinkRig rig;
        answerMessages();
        Context &ctx = rig.ctx();
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        page.dosyaac();
        chooseNames(page, {level1, level2, level3, file});
        const EcuBlocks before = ctx.blocks;
        // SAVE and LOAD are forced enabled and pressed in turn; each must show exactly the row's
        // one message and leave files, blocks and the line untouched.
        for (QPushButton *button : {page.Command25, page.Command26}) {
            messages.clear();
            button->setEnabled(true);
            button->click();
            QCOMPARE(messages.size(), 1);
            QTEST(messages.first(), "message");
        }
        QVERIFY(folderEntries(userFilesFolder()).isEmpty());
        QCOMPARE(ctx.blocks.ConfigBlock, before.ConfigBlock);
        QVERIFY(rig.received().isEmpty());
        platform::setMessageAnswerer({});
    }

    // A link planted under USER FILES that leads to a folder outside the root: SAVE
    // writes nothing there, LOAD reads nothing from there, and nothing goes to the ECU.
    void linksOutOfTheRootAreNotFollowed() {
        LinkRig rig;
        Messages shown;
        QTemporaryDir outside;
        const QString planted = outside.path() + QStringLiteral("/Doblo/2010/34 XY 77.clb");
        QDir().mkpath(QFileInfo(planted).path());
        QVERIFY(writeLinesAtomically(planted, QStringList(112, QStringLiteral("7"))));
        QVERIFY(QDir().mkpath(userFilesFolder()));
        // USER FILES/Fiat becomes a link to the temporary folder, where a file waits at the path
        // Names leads to, so following the link would reach it.
        QVERIFY(QFile::link(outside.path(), userFilesFolder() + QStringLiteral("/Fiat")));
        Context &ctx = rig.ctx();
        // Known blocks with 22 words; before is compared afterwards to show LOAD changed nothing.
        ctx.blocks.ConfigBlock.fill(1);
        ctx.blocks.WordsKnown = 22;
        const EcuBlocks before = ctx.blocks;
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        page.dosyaac();
        chooseNames(page, Names);
        page.Command25->setEnabled(true);
        page.Command25->click();
        // SAVE shows one message naming Fiat and LOAD a second, and the planted file stays the
        // only file there, still starting with its "7" lines.
        QCOMPARE(shown.texts.size(), 1);
        QVERIFY2(shown.texts.first().contains(QStringLiteral("Fiat")), qPrintable(shown.texts.first()));
        page.Command26->setEnabled(true);
        page.Command26->click();
        QCOMPARE(shown.texts.size(), 2);
        QCOMPARE(QDir(QFileInfo(planted).path()).entryList(QDir::Files), QStringList{"34 XY 77.clb"});
        QFile file(planted);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("7\r\n7\r\n"));
        QCOMPARE(ctx.blocks.ConfigBlock, before.ConfigBlock);
        QCOMPARE(ctx.blocks.DataBlock, before.DataBlock);
        QVERIFY(rig.received().isEmpty());
    }

    void unsoundFileChangesNothing() {
        LinkRig rig;
        answerMessages();
        Context &ctx = rig.ctx();
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        const QString folder = userFilesFolder({Names.level1, Names.level2, Names.level3});
        QDir().mkpath(folder);
        QStringList lines;
        for (int i = 0; i < 112; ++i)
            lines << QStringLiteral("7");
        // The 71st line holds 256, which does not fit a byte, so LOAD refuses the whole file with
        // one message naming it.
        lines[70] = QStringLiteral("256");
        QVERIFY(writeLinesAtomically(folder + QStringLiteral("/34 XY 77.clb"), lines));
        ctx.blocks.ConfigBlock.fill(1);
        ctx.blocks.WordsKnown = 22;
        const EcuBlocks before = ctx.blocks;
        page.dosyaac();
        chooseNames(page, Names);
        page.Command26->setEnabled(true);
        page.Command26->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(QStringLiteral("34 XY 77.clb")));
        QCOMPARE(ctx.blocks.ConfigBlock, before.ConfigBlock);
        QCOMPARE(ctx.blocks.DataBlock, before.DataBlock);
        QVERIFY(rig.received().isEmpty());
        platform::setMessageAnswerer({});
    }

    // Our own messages follow the language the fitter chose.
    void ownMessagesFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("says");
        QTest::newRow("Turkish") << 0 << QStringLiteral("hiçbir şey yüklenmedi");
        QTest::newRow("English") << 1 << QStringLiteral("nothing was loaded");
    }
    void ownMessagesFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(QString, says);
        LinkRig rig;
        answerMessages();
        Context &ctx = rig.ctx();
        ctx.texts.LangIndex = language;
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        page.dosyaac();
        // LOAD of a file that is not there must say "nothing was loaded" in the language set
        // above.
        chooseNames(page, Names);  // no such file
        page.Command26->setEnabled(true);
        page.Command26->click();
        platform::setMessageAnswerer({});
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(says), qPrintable(messages.first()));
    }

    void factoryDefaultsForEachFamily_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("p53");        // the gas-pressure sensor preset
        QTest::addColumn<int>("minGasTime"); // the injector preset
        // Each row gives a version code and the values the defaults must put in config byte 53 and
        // data word 16; codes of 60 and above are filled as extended ECUs.
        QTest::newRow("1.06") << 1 << 0 << 3820;
        QTest::newRow("1.09") << 50 << 143 << 3820;
        QTest::newRow("1.09 semi") << 49 << 143 << 1400;
        QTest::newRow("1.10") << 60 << 143 << 3820;
        QTest::newRow("1.10 semi") << 65 << 143 << 1400;
    }
    void factoryDefaultsForEachFamily() {
        QFETCH(int, code);
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), code, code >= 60);
        Context &ctx = rig.ctx();
        UserFilesPage &page = form1(ctx).page<UserFilesPage>();
        rig.sim.clearLog();
        menu(ctx).button("Command24")->show();
        menu(ctx).button("Command24")->click();
        QCOMPARE(ctx.link.EcuSettingsRead, 1);
        QTEST(int(ctx.blocks.ConfigBlock[53]), "p53");
        QTEST(int(ctx.blocks.DataBlock[16]), "minGasTime");
        // The same raw gain, 16384, in every row.
        QCOMPARE(ctx.blocks.MapSensorGainRaw, 16384.0f);
        QCOMPARE(int(ctx.blocks.DataBlock[30]), code >= 60 ? 32768 : 0);  // never read from a 22-word ECU
        QCOMPARE(int(ctx.blocks.ConfigBlock[4]), rig.ecu().config[4]);  // pass-through kept
        QVERIFY(page.isVisibleTo(&form1(ctx)));
        // (a semi ECU's first read leaves its notice over the disabled main window)
        QVERIFY(page.Command25->isEnabledTo(&form1(ctx)));
        QVERIFY(!page.Command26->isEnabledTo(&form1(ctx)));
        // No "46 42 02" frame is sent; the defaults go only into the blocks, with SAVE enabled and
        // LOAD not.
        QVERIFY(!rig.received().contains(QStringLiteral("46 42 02")));
    }

    void noDefaultFileForTheCode() {
        LinkRig rig;
        QVERIFY(rig.connect());
        // Code 55 has no factory-default file, so one message is shown, ConfigBlock[53] keeps the
        // ECU's value and the page stays hidden.
        fillEcu(rig.ecu(), 55, false);
        answerMessages();
        Context &ctx = rig.ctx();
        menu(ctx).button("Command24")->show();
        menu(ctx).button("Command24")->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(ctx.blocks.ConfigBlock[53], float(rig.ecu().config[53]));
        QVERIFY(form1(ctx).page<UserFilesPage>().isHidden());
        platform::setMessageAnswerer({});
    }
};

QTEST_MAIN(TestUserFilesEndToEnd)
#include "test_userfiles_e2e.moc"
