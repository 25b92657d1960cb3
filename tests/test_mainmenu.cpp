#include "link/linkstate.h"
#include "link/timerbank.h"
#include "shell/form1.h"
#include "shell/languages.h"
#include "shell/mainpicture.h"
#include "shell/mainmenu.h"
#include "support/linkrig.h"
#include "support/temproot.h"
#include "support/testclock.h"
#include "support/windows.h"
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The main row and the sub-menu columns, with the port search behind the ECU buttons.
namespace {

const QColor Pressed{192, 255, 192};
const QColor Row{129, 205, 245};

QStringList visibleColumn(Context &ctx) {
    QStringList names;
    for (int k = 1; k <= 5; ++k)
        for (QPushButton *button : menu(ctx).columnOf(k))
            if (button->isVisibleTo(&form1(ctx)))
                names << button->objectName();
    return names;
}

bool rowEnabled(Form1 &form) {
    for (QPushButton *button : {form.Command1, form.Command12, form.Command2, form.Command3, form.Command4})
        if (!button->isEnabled())
            return false;
    return true;
}

}  // namespace

class TestMainMenu : public QObject {
    Q_OBJECT
private slots:
    // First TESHIS: the row waits disabled, TESHIS green, while the search runs; then
    // its column. The second press needs no search.
    void firstPressSearches() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        Form1 &form = *rig.form;
        bool sampled = false, disabledDuring = false;
        QColor colourDuring;
        // Sampled on the first events the wait lets run.
        QTimer::singleShot(0, [&] {
            sampled = ctx.timers[Timer19PortSearch].enabled();
            disabledDuring = !form.Command1->isEnabled() && !form.Command4->isEnabled() &&
                             form.Command5->isEnabled();
            colourDuring = backColour(form.Command3);
        });
        form.Command3->click();
        QVERIFY(sampled);
        QVERIFY(disabledDuring);
        QCOMPARE(colourDuring, Pressed);
        QCOMPARE(backColour(form.Command1), Row);
        QCOMPARE(ctx.link.EcuConnected, 1);
        QCOMPARE(menu(ctx).CurrentMenu, 4);
        QCOMPARE(visibleColumn(ctx), (QStringList{"Command16", "Command17", "Command65", "Command55", "Command71"}));
        QVERIFY(rowEnabled(form));
        QVERIFY(menu(ctx).button("Command16")->isEnabled());
        QVERIFY(menu(ctx).button("Command17")->isEnabled());
        QVERIFY(rig.settle());

        rig.sim.clearLog();
        form.Command12->click();
        QVERIFY(!ctx.timers[Timer19PortSearch].enabled());
        QCOMPARE(menu(ctx).CurrentMenu, 2);
        QCOMPARE(visibleColumn(ctx).size(), 6);
        QTest::qWait(testclock::wallMs(100));
        QVERIFY(rig.received().isEmpty());
    }

    // The tools menu needs no ECU.
    void toolsWithoutSearch() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        rig.form->Command4->click();
        QVERIFY(!ctx.timers[Timer19PortSearch].enabled());
        QCOMPARE(menu(ctx).CurrentMenu, 5);
        QCOMPARE(backColour(rig.form->Command4), Pressed);
        QCOMPARE(visibleColumn(ctx), (QStringList{"Command18", "Command20", "Command75(0)", "Command75(1)", "Command75(2)"}));
    }

    // A press during a search already running (as ECU RESET starts it) is remembered,
    // not waited on: the row stays disabled until the search ends, then comes back and
    // the column shows, rather than staying disabled for the run.
    void pressDuringARunningSearch() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        ctx.timers[Timer19PortSearch].setEnabled(true);
        rig.form->Command2->click();
        QVERIFY(!rig.form->Command2->isEnabled());
        QVERIFY(rig.sim.waitUntil([&] { return menu(ctx).CurrentMenu == 3; }, 5000));
        QCOMPARE(ctx.link.EcuConnected, 1);
        QVERIFY(rowEnabled(*rig.form));
        QCOMPARE(menu(ctx).CurrentMenu, 3);
        QCOMPARE(visibleColumn(ctx), (QStringList{"Command9", "Command10", "Command11", "Command21"}));
    }

    // The ECU answers with its boot loader during the wait: the tools-only state stays.
    void bootloaderDuringTheWait() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        // An ECU without a program answers every stream request with its boot loader: a
        // probe that a busy machine let time out is answered the same on the next cycle.
        rig.ecu().faults.bootloader = -1;
        rig.form->Command3->click();
        QCOMPARE(ctx.link.BootloaderSeen, 1);
        QCOMPARE(menu(ctx).CurrentMenu, 5);
        QVERIFY(!rig.form->Command3->isEnabled());
        QVERIFY(!rig.form->Command1->isEnabled());
        QVERIFY(rig.form->Command4->isEnabled());
        QCOMPARE(visibleColumn(ctx), (QStringList{"Command18", "Command20", "Command75(0)", "Command75(1)", "Command75(2)"}));
    }

    // DIL & İLETİŞİM opens the language page over the menu; its exit brings both back.
    void languagePage() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        rig.form->show();
        rig.form->Command4->click();
        menu(ctx).button("Command18")->click();
        QWidget *page = rig.form->findChild<QWidget *>(QStringLiteral("Frame34"));
        QVERIFY(page->isVisible());
        QVERIFY(!rig.form->Command4->isVisible());
        QVERIFY(visibleColumn(ctx).isEmpty());
        rig.form->findChild<QPushButton *>(QStringLiteral("Command19"))->click();
        QVERIFY(!page->isVisible());
        QVERIFY(rig.form->Command4->isVisible());
        QCOMPARE(visibleColumn(ctx).size(), 5);
        QCOMPARE(menu(ctx).CurrentMenu, 5);
    }

    // Every sub-menu button is 5055 x 735 twips (337 x 49 pixels) at 120 twips (8 pixels)
    // from the window's left edge, whatever its caption, in either language; so the main
    // picture stands in one place whichever column shows, and before any does.
    void subMenuButtonsStandAsDesigned_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("TURKCE") << QStringLiteral("TURKCE");
        QTest::newRow("ENGLISH") << QStringLiteral("ENGLISH");
    }
    void subMenuButtonsStandAsDesigned() {
        QFETCH(QString, language);
        TempRoot root;
        Form1 form;
        Context &ctx = form.context();
        QVERIFY(!langyukle(ctx, language));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        const int pictureAt = form.Picture6->mapTo(&form, QPoint(0, 0)).x();
        QStringList found;
        for (int k = 1; k <= 5; ++k) {
            menu(ctx).altkapat();
            menu(ctx).showSubMenu(k);
            QApplication::processEvents();
            for (QPushButton *button : menu(ctx).columnOf(k)) {
                const QRect place(button->mapTo(&form, QPoint(0, 0)), button->size());
                if (place.left() != 8 || place.size() != QSize(337, 49))
                    found << QStringLiteral("%1 at %2, %3 x %4")
                                 .arg(button->objectName())
                                 .arg(place.left())
                                 .arg(place.width())
                                 .arg(place.height());
                if (button->sizeHint().width() > button->width())
                    found << button->objectName() + QStringLiteral(" cut off");
            }
            if (form.Picture6->mapTo(&form, QPoint(0, 0)).x() != pictureAt)
                found << QStringLiteral("menu %1: the picture at %2, not %3")
                             .arg(k)
                             .arg(form.Picture6->mapTo(&form, QPoint(0, 0)).x())
                             .arg(pictureAt);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void menuacAndMenukapat() {
        LinkRig rig;
        rig.form->show();
        menukapat(rig.ctx());
        QVERIFY(!rig.form->Command1->isVisible());
        QVERIFY(!rig.form->Command5->isVisible());
        menuac(rig.ctx());
        QVERIFY(rig.form->Command3->isVisible());
        QVERIFY(rig.form->Command5->isVisible());
    }
};

QTEST_MAIN(TestMainMenu)
#include "test_mainmenu.moc"
