#include "calibration/frame11.h"
#include "calibration/frame18.h"
#include "calibration/frame25.h"
#include "platform/installroot.h"
#include "shell/accesscode.h"
#include "shell/frame12.h"
#include "shell/languagepage.h"
#include "support/linkrig.h"
#include "support/temproot.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The access code: its setting holds no code, matches without regard to letter case,
// refuses everything when missing or unsound, and uncovers the hidden rows and boxes.
class TestAccessCode : public QObject {
    Q_OBJECT

    static void writeSetting(const QString &path, const QByteArray &line) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(line);
    }

private slots:
    void matchesTheCodeOfItsSetting_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as set") << "ab12cd" << true;
        QTest::newRow("capitals") << "AB12CD" << true;
        QTest::newRow("one character more") << "ab12cde" << false;
        QTest::newRow("blanks around") << " ab12cd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void matchesTheCodeOfItsSetting() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TempRoot root(false);
        const QString path = root.path() + "/access.cfg";
        const QString line = accesscode::settingLine("Ab12cd", "salt-bytes", 50);
        QVERIFY(!line.contains("ab12cd", Qt::CaseInsensitive));
        writeSetting(path, line.toLatin1() + "\r\n");
        QCOMPARE(accesscode::matches(typed, path), accepted);
        // Saved by an editor that opens UTF-8 files with a byte-order mark: the same.
        writeSetting(path, "\xEF\xBB\xBF" + line.toLatin1() + "\r\n");
        QCOMPARE(accesscode::matches(typed, path), accepted);
    }

    void anUnsoundSettingMatchesNothing_data() {
        QTest::addColumn<QByteArray>("content");
        const QString good = accesscode::settingLine("code", "s", 3);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("the code in clear") << QByteArray("code");
        QTest::newRow("another hash") << good.toLatin1().replace("sha256", "md5");
        QTest::newRow("no rounds") << good.toLatin1().replace(":3:", ":0:");
        QTest::newRow("short digest") << good.toLatin1().left(good.size() - 2);
    }
    void anUnsoundSettingMatchesNothing() {
        QFETCH(QByteArray, content);
        TempRoot root(false);
        const QString path = root.path() + "/access.cfg";
        writeSetting(path, content);
        QVERIFY(!accesscode::matches("code", path));
        QVERIFY(!accesscode::matches("code", root.path() + "/missing.cfg"));
    }

    void theSettingIsKeptFromOthers() {
        TempRoot root(false);
        const QString path = root.path() + "/access.cfg";
        writeSetting(path, accesscode::settingLine("code", "s", 3).toLatin1());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
        accesscode::matches("other", path);
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    // A newly seeded root holds the setting for its owner only from the start, as a copy
    // of the shipped one.
    void theSeededSettingIsItsOwnersOnly() {
        TempRoot root;
        const QString path = accesscode::settingFile();
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        QVERIFY(QFile::permissions(path) & QFile::ReadOwner);
        QFile seeded(path), shipped(platform::shippedSupportDir() + "/access.cfg");
        QVERIFY(seeded.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
        QCOMPARE(seeded.readAll(), shipped.readAll());
    }

    // The shipped setting is sound: a digest, no code in clear.
    void theShippedSettingIsADigest() {
        TempRoot root;
        QFile file(accesscode::settingFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> fields = file.readLine().trimmed().split(':');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0], QByteArray("sha256"));
        QVERIFY(fields[1].toInt() >= 1000);
        QCOMPARE(QByteArray::fromHex(fields[3]).size(), 32);
    }

    // Command59: a wrong code changes nothing; the right one uncovers the lower rows of
    // both calibration panels and the live data page's status boxes with their captions
    // ("State2" does not stand alone before). The entry is emptied either way.
    void theLanguagePageTakesTheCode() {
        LinkRig rig;
        writeSetting(accesscode::settingFile(), accesscode::settingLine("k9", "x", 10).toLatin1());
        LanguagePage &page = rig.form->page<LanguagePage>();
        Frame11 &panel = rig.form->page<Frame11>();
        Frame12 &live = rig.form->page<Frame12>();
        const auto uncovered = [&] {
            return QList<bool>{panel.frame25->lowerRowsShown(), panel.frame18->lowerRowsShown(),
                               !live.Text6[6]->isHidden(), !live.Label23[6]->isHidden(),
                               !live.Text6[16]->isHidden(), !live.Label23[16]->isHidden()};
        };
        const QList<bool> none{false, false, false, false, false, false};
        QCOMPARE(uncovered(), none);
        QCOMPARE(page.Text11->echoMode(), QLineEdit::Password);

        page.Text11->setText("k8");
        page.Command59->click();
        QCOMPARE(uncovered(), none);
        QVERIFY(page.Text11->text().isEmpty());

        page.Text11->setText("K9");
        page.Command59->click();
        QCOMPARE(uncovered(), (QList<bool>{true, true, true, true, true, true}));
        QVERIFY(page.Text11->text().isEmpty());
    }
};

QTEST_MAIN(TestAccessCode)
#include "test_accesscode.moc"
