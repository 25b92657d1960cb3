/*
 * Tests the User files page's chain of lists against a temporary folder tree. Each lower list
 * fills when its popup is shown, from the folder named by the texts of the levels above. The
 * helpers read a combo's items, drop a list down and back, and create an empty file along with its
 * folders. The first test walks down the levels, checks that SemiEcu decides which of a folder's
 * files is listed, that activating level 1 empties every level below, and that the names survive a
 * reopening. The second test shows that ".." lists nothing and a missing folder lists a single
 * empty entry.
 */
#include "settings/ecublocks.h"
#include "settings/userfilespage.h"
#include "shell/form1.h"
#include "support/temproot.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {
QStringList items(const QComboBox *combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// Showing the popup is what fills a list, so opening and closing it stands in for the user
// dropping it down.
void dropDown(DropDownCombo *combo) {
    combo->showPopup();
    combo->hidePopup();
}

void touch(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    // The temporary QFile closes as it goes out of scope, which leaves an empty file at the path.
    QFile(path).open(QIODevice::WriteOnly);
}
}  // namespace

// The User files page's lists: what each level shows and when.
class TestUserFilesPage : public QObject {
    Q_OBJECT
private slots:
    void listsFollowTheTree() {
        TempRoot root;
        const QString user = root.path() + QStringLiteral("/VELNOR110/USER FILES/");
        QDir().mkpath(user + QStringLiteral("Ford/a/2008"));
        QDir().mkpath(user + QStringLiteral("Ford/b"));
        touch(user + QStringLiteral("Ford/a/2008/x.clb"));
        touch(user + QStringLiteral("Ford/a/2008/y.qqq"));
        Form1 form;
        UserFilesPage &page = form.page<UserFilesPage>();
        EcuBlocks &blocks = form.context().blocks;
        // The stale level-2 name is set before dosyaac, and the page then shows it in Combo2's
        // text while Combo1's text starts empty.
        page.Level2Folder = QStringLiteral("old");
        page.dosyaac();
        QVERIFY(page.isVisibleTo(&form));
        QCOMPARE(items(page.Combo1), QStringList{"Ford"});
        QCOMPARE(page.Combo1->currentText(), QString());
        QCOMPARE(page.Combo2->currentText(), QStringLiteral("old"));
        QCOMPARE(page.Label7->text(), QString());

        // The lower-case "ford" is still expected to list a and b. The list ends with an empty
        // item, and the other items are sorted before the check because their order isn't fixed.
        page.Combo1->setEditText(QStringLiteral("ford"));
        dropDown(page.Combo2);
        QCOMPARE(page.Level1Folder, QStringLiteral("ford"));
        QStringList level2 = items(page.Combo2);
        QCOMPARE(level2.size(), 3);
        QCOMPARE(level2.last(), QString());
        std::sort(level2.begin(), level2.end());
        QCOMPARE(level2, (QStringList{"", "a", "b"}));
        QCOMPARE(page.Combo2->currentText(), QString());

        page.Combo2->setEditText(QStringLiteral("a"));
        dropDown(page.Combo10);
        QCOMPARE(items(page.Combo10), (QStringList{"2008", ""}));
        page.Combo10->setEditText(QStringLiteral("2008"));
        dropDown(page.Combo3);
        QCOMPARE(items(page.Combo3), QStringList{"x"});
        // With SemiEcu set, the same folder lists y instead of x.
        blocks.SemiEcu = 1;
        dropDown(page.Combo3);
        QCOMPARE(items(page.Combo3), QStringList{"y"});

        // Choosing a level-1 item empties the levels below, lists and texts.
        page.Combo3->setEditText(QStringLiteral("y"));
        emit page.Combo1->activated(0);
        for (auto *combo : {page.Combo2, page.Combo10, page.Combo3}) {
            QCOMPARE(combo->count(), 0);
            QCOMPARE(combo->currentText(), QString());
        }

        // SAVE and LOAD take the names as the lists show them.
        page.Combo2->setEditText(QStringLiteral("b"));
        page.Combo3->setEditText(QStringLiteral("z"));
        // takeNames reads the current texts of the lists. After a hide and reopen, Combo3 still
        // shows "z".
        const UserFileNames names = page.takeNames();
        QCOMPARE(names.level1, QStringLiteral("ford"));
        QCOMPARE(page.SettingsFileName, QStringLiteral("z"));
        page.hide();
        page.dosyaac();
        QCOMPARE(page.Combo3->currentText(), QStringLiteral("z"));
    }

    void levelsOutsideTheTreeListNothing() {
        TempRoot root;
        Form1 form;
        UserFilesPage &page = form.page<UserFilesPage>();
        EcuBlocks &blocks = form.context().blocks;
        page.dosyaac();
        // With ".." the list stays empty, while a missing folder below gives only the single empty
        // entry.
        page.Combo1->setEditText(QStringLiteral(".."));
        dropDown(page.Combo2);
        QCOMPARE(page.Combo2->count(), 0);
        page.Combo1->setEditText(QStringLiteral("missing"));
        dropDown(page.Combo2);
        QCOMPARE(items(page.Combo2), QStringList{""});
    }
};

QTEST_MAIN(TestUserFilesPage)
#include "test_userfilespage.moc"
