/*
 * Drives the main window's tool buttons and the help launcher through QtTest, each test in its own
 * temporary root. Windows open through Form1, and windowsOf counts them by type, so a second press
 * that made a duplicate would give a count above one. The platform opener and message hooks are
 * replaced by recorders, and each test that installs one resets it to empty before returning.
 */
#include "platform/dialogs.h"
#include "platform/launch.h"
#include "shell/form1.h"
#include "shell/form3.h"
#include "shell/form9.h"
#include "shell/mainmenu.h"
#include "shell/mainpicture.h"
#include "shell/toolslauncher.h"
#include "support/temproot.h"
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {
// How many windows of type T the main window holds.
template <class T>
int windowsOf(Form1 &form) {
    int count = 0;
    // qobject_cast yields null for a window of another type, so only windows whose dynamic type is
    // T, or derives from it, add one.
    for (QWidget *window : secondaryWindows(&form))
        count += qobject_cast<T *>(window) ? 1 : 0;
    return count;
}
}  // namespace

class ToolsTest : public QObject {
    Q_OBJECT
private slots:
    void aboutWindow();
    void aboutWindowSpeaksTheFittersLanguage_data();
    void aboutWindowSpeaksTheFittersLanguage();
    void helpIsOpenedAsItsOwnProgram();
    void helpButtonFollowsIndicator_data();
    void helpButtonFollowsIndicator();
    void diagramWindow();
};

void ToolsTest::aboutWindow() {
    TempRoot root;
    Form1 form;
    form.show();
    QTest::mouseClick(form.Picture6, Qt::LeftButton);
    QVERIFY(form.page<Form3>().isVisible());
    QVERIFY(!form.page<Form3>().isModal());
    // A second click must bring back the existing about window instead of making another, which
    // the count of one below checks.
    QTest::mouseClick(form.Picture6, Qt::LeftButton);
    QCOMPARE(windowsOf<Form3>(form), 1);

    form.page<Form3>().Command1->click();
    QVERIFY(!form.page<Form3>().isVisible());
    QVERIFY(form.isEnabled());
}

void ToolsTest::aboutWindowSpeaksTheFittersLanguage_data() {
    // Each row pairs a language index, as stored in texts.LangIndex, with the three label texts
    // the about window must show in it.
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Turkish") << 0
                             << QStringList{"Sıralı gaz enjeksiyonu servis programı", "Yazılım sürümü 1.10a",
                                            "Teknik destek: yetkili VELNOR servisiniz"};
    QTest::newRow("English") << 1
                             << QStringList{"Sequential gas injection service program", "Software version 1.10a",
                                            "Technical support: your authorised VELNOR service"};
}

void ToolsTest::aboutWindowSpeaksTheFittersLanguage() {
    QFETCH(int, language);
    QFETCH(QStringList, lines);
    TempRoot root;
    Form1 form;
    form.context().texts.LangIndex = language;
    form.show();
    QTest::mouseClick(form.Picture6, Qt::LeftButton);
    const Form3 &about = form.page<Form3>();
    QCOMPARE((QStringList{about.Label3->text(), about.Label4->text(), about.Label5->text()}), lines);
}

void ToolsTest::helpIsOpenedAsItsOwnProgram() {
    TempRoot root;
    QStringList opened;
    // The hook records each path and reports success, so no real program starts and the exact
    // paths can be compared.
    platform::setExternalOpener([&](const QString &path) {
        opened << path;
        return true;
    });
    QStringList messages;
    // Each message is answered Ok at once and its text kept, so no dialog blocks the test.
    platform::setMessageAnswerer([&](const platform::MessageRequest &m) {
        messages << m.text;
        return platform::Answer::Ok;
    });
    // Each press starts it again; the tool keeps nothing of the started one.
    startHelp(0);
    startHelp(0);
    const QString help = root.systemFile(QStringLiteral("yardimvln.html"));
    QCOMPARE(opened, (QStringList{help, help}));
    QCOMPARE(messages, QStringList());

    // A missing help document is said, not passed over.
    QVERIFY(QFile::remove(help));
    // With the help file removed, nothing more is opened (the list stays at two) and one message
    // names the missing path.
    startHelp(0);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(help));
    platform::setExternalOpener({});
    platform::setMessageAnswerer({});
}

void ToolsTest::helpButtonFollowsIndicator_data() {
    QTest::addColumn<QByteArray>("indicator");
    QTest::addColumn<bool>("enabled");
    // Only a value of 35, written as "35" or "35.0", enables the help button; 34 and 36 leave it
    // disabled.
    QTest::newRow("35") << QByteArray("35\r\n") << true;
    QTest::newRow("35.0") << QByteArray("35.0\r\n") << true;
    QTest::newRow("34") << QByteArray("34\r\n") << false;
    QTest::newRow("36") << QByteArray("36\r\n") << false;
}

void ToolsTest::helpButtonFollowsIndicator() {
    QFETCH(QByteArray, indicator);
    QFETCH(bool, enabled);
    TempRoot root;
    QFile file(root.systemFile(QStringLiteral("helpind.HLS")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(indicator);
    file.close();
    QStringList opened;
    platform::setExternalOpener([&](const QString &path) {
        opened << path;
        return true;
    });
    Form1 form;
    // load reads the system files, the indicator written above among them, before the menu buttons
    // are checked.
    QVERIFY(form.load());
    QPushButton *help = form.menu().button("Command75(2)");
    QCOMPARE(help->isEnabled(), enabled);
    // QAbstractButton::click does nothing on a disabled button, so a path is recorded only in the
    // enabled rows.
    help->click();
    QCOMPARE(opened.size(), enabled ? 1 : 0);
    // The equipment advisor's button does not follow the indicator.
    QVERIFY(form.menu().button("Command75(0)")->isEnabled());
    platform::setExternalOpener({});
}

void ToolsTest::diagramWindow() {
    TempRoot root;
    Form1 form;
    QVERIFY(form.load());
    form.show();
    QPushButton *diagram = form.menu().button("Command75(1)");
    diagram->click();
    QVERIFY(form.page<Form9>().isVisible());
    QVERIFY(!form.page<Form9>().Picture1->pixmap().isNull());
    // Hiding the diagram window and pressing again must show the same window, keeping the Form9
    // count at one.
    form.page<Form9>().hide();
    diagram->click();
    QVERIFY(form.page<Form9>().isVisible());
    QCOMPARE(windowsOf<Form9>(form), 1);
    QVERIFY(form.Command1->isVisible());  // the menu stays as it was
}

QTEST_MAIN(ToolsTest)
#include "test_tools.moc"
