#include "platform/dialogs.h"
#include "platform/launch.h"
#include "shell/form1.h"
#include "shell/form3.h"
#include "shell/mainpicture.h"
#include "shell/toolslauncher.h"
#include "support/temproot.h"
#include <QFile>
#include <QPushButton>
#include <QTest>

class ToolsTest : public QObject {
    Q_OBJECT
private slots:
    void aboutWindow();
    void helpIsOpenedAsItsOwnProgram();
};

void ToolsTest::aboutWindow() {
    TempRoot root;
    Form1 form;
    form.show();
    QTest::mouseClick(form.Picture6, Qt::LeftButton);
    QVERIFY(form.form3()->isVisible());
    QVERIFY(!form.form3()->isModal());
    QTest::mouseClick(form.Picture6, Qt::LeftButton);
    QCOMPARE(form.findChildren<Form3 *>().size(), 1);

    form.form3()->Command1->click();
    QVERIFY(!form.form3()->isVisible());
    QVERIFY(form.isEnabled());
}

void ToolsTest::helpIsOpenedAsItsOwnProgram() {
    TempRoot root;
    QStringList opened;
    platform::setExternalOpener([&](const QString &path) {
        opened << path;
        return true;
    });
    QStringList messages;
    platform::setMessageAnswerer([&](const platform::MessageRequest &m) {
        messages << m.text;
        return platform::Answer::Ok;
    });
    // Each press starts it again; the tool keeps nothing of the started one.
    startHelp();
    startHelp();
    const QString help = root.systemFile(QStringLiteral("yardimvln.html"));
    QCOMPARE(opened, (QStringList{help, help}));
    QCOMPARE(messages, QStringList());

    // A missing help document is said, not passed over.
    QVERIFY(QFile::remove(help));
    startHelp();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(help));
    platform::setExternalOpener({});
    platform::setMessageAnswerer({});
}

QTEST_MAIN(ToolsTest)
#include "test_tools.moc"
