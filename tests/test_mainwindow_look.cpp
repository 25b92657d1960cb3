#include "calibration/form2.h"
#include "link/timerbank.h"
#include "platform/timer.h"
#include "shell/form1.h"
#include "shell/form9.h"
#include "shell/languages.h"
#include "support/looks.h"
#include "support/temproot.h"
#include "support/windows.h"
#include "ui/context.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// What the fitter reads on the main window's first screen and in its small windows, in
// the shipped language files of both languages at 1024 x 700: the main row and the
// column left in view while a search runs, every text of the status line whole, the
// progress window's texts, and the connection diagram whole.
namespace {

struct Shown {
    TempRoot root;
    Form1 form;
    Context &ctx = form.context();

    explicit Shown(const QString &language, bool noPorts = false) {
        if (noPorts)
            root.mapPorts({});
        ctx.texts.LangIndex = language == QLatin1String("TURKCE") ? 0 : 1;
        if (langyukle(ctx, language))
            qWarning() << "the language file" << language << "did not load";
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qWarning("never came: the main window shown");
    }
};

QString joined(const QStringList &found) { return found.join(QLatin1Char('\n')); }

// What cannot be read on the main window. The main picture's lettering stands on the
// ground its style sheet paints, which the check does not see.
QStringList unreadableOnMain(Form1 &form) {
    QStringList found = unreadable(&form);
    found.removeIf([](const QString &fault) { return fault.startsWith(QLatin1String("Picture6 ")); });
    return found;
}

}  // namespace

class TestMainWindowLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("TURKCE") << QStringLiteral("TURKCE");
        QTest::newRow("ENGLISH") << QStringLiteral("ENGLISH");
    }

    // No port at all: TESHIS pressed with the tools column in view, and the search's
    // outcome shown. The greyed row and column read, and look greyed.
    void searchScreen() {
        QFETCH_GLOBAL(QString, language);
        Shown s(language, true);
        QCOMPARE(s.form.size(), QSize(1024, 700));
        s.form.Command4->click();
        platform::Timer &search = s.ctx.timers[Timer19PortSearch];
        QStringList found;
        bool seen = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, &watch, [&] {
            if (seen || !search.enabled() || s.form.Text1[0]->text() != s.ctx.texts.LangText[53])
                return;
            seen = true;
            watch.stop();
            QApplication::processEvents();
            found << unreadableOnMain(s.form) << notWhole(s.form.Text1[0]);
            search.setEnabled(false);  // the search given up: TESHIS goes on
        });
        watch.start();
        s.form.Command3->click();
        QVERIFY2(seen, "never came: the search's outcome");
        QVERIFY2(found.isEmpty(), qPrintable(joined(found)));
    }

    // Every text the status line shows reads whole from its first word, in a colour
    // that reads on the box, also greyed behind the progress window.
    void statusLine() {
        QFETCH_GLOBAL(QString, language);
        Shown s(language);
        const auto &lang = s.ctx.texts.LangText;
        QStringList found;
        const auto check = [&](const char *what) {
            for (const bool behindProgress : {false, true}) {
                s.form.setEnabled(!behindProgress);
                QApplication::processEvents();
                for (const QString &fault : unreadableOnMain(s.form) + notWhole(s.form.Text1[0]))
                    found << QStringLiteral("%1%2: %3")
                                 .arg(QLatin1String(what),
                                      behindProgress ? QStringLiteral(", greyed") : QString(), fault);
            }
            s.form.setEnabled(true);
        };
        s.form.showStatus(StatusTone::Searching, lang[42]);
        check("searching");
        s.form.showStatus(StatusTone::Connected, lang[51] + QStringLiteral(" (COM18)"));
        check("found");
        s.form.showStatus(StatusTone::Failed, lang[43]);
        check("frames stopped");
        s.form.showSearchFailed(lang[52], {});
        check("no port answered");
        s.form.showSearchFailed(lang[53], {});
        check("no port");
        s.form.showSearchFailed(lang[53], {QStringLiteral("/dev/ttyUSB0")});
        check("port denied");
        s.form.showLinkLost();
        check("link lost");
        s.form.menukapat();
        s.form.showLinkLost();
        check("link lost on a page");
        QVERIFY2(found.isEmpty(), qPrintable(joined(found)));
    }

    // The progress window's busy view and its notice read on the window's blue.
    void promptWindow() {
        QFETCH_GLOBAL(QString, language);
        Shown s(language);
        const auto &lang = s.ctx.texts.LangText;
        Form2 &prompt = form2(s.ctx);
        QStringList found;
        prompt.showBusy(lang[45]);
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        found << unreadable(&prompt);
        prompt.showNotice(lang[46], lang[47], lang[48]);
        QApplication::processEvents();
        found << unreadable(&prompt);
        prompt.Command4->click();
        QVERIFY2(found.isEmpty(), qPrintable(joined(found)));
    }

    // Behind a notice (the semi notice after every read until KAPAT), the main window
    // greyed: the main row, each menu's column, the version lines and the status line
    // in each of its colours read, and look greyed.
    void behindTheProgressWindow() {
        QFETCH_GLOBAL(QString, language);
        Shown s(language);
        const auto &lang = s.ctx.texts.LangText;
        s.form.showEcuVersion(QStringLiteral("1.09 semi"));
        Form2 &prompt = form2(s.ctx);
        prompt.showNotice(lang[72], lang[73], lang[74], lang[75]);
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        QVERIFY(!s.form.isEnabled());
        const std::pair<StatusTone, QString> statuses[] = {
            {StatusTone::Searching, lang[42]},
            {StatusTone::Connected, lang[51] + QStringLiteral(" (COM18)")},
            {StatusTone::Failed, lang[43]},
        };
        QStringList found;
        for (int column = MenuProgramming; column <= MenuTools; ++column) {
            s.form.showSubMenu(column);
            for (const auto &[tone, text] : statuses) {
                s.form.showStatus(tone, text);
                QApplication::processEvents();
                for (const QString &fault : unreadableOnMain(s.form))
                    found << QStringLiteral("column %1, %2: %3").arg(column).arg(text, fault);
            }
            s.form.hideSubMenu(column);
        }
        prompt.Command4->click();
        QVERIFY(s.form.isEnabled());
        QVERIFY2(found.isEmpty(), qPrintable(joined(found)));
    }

    // The connection diagram opens at its picture's size, the picture whole and no
    // scroll bar.
    void connectionDiagram() {
        QFETCH_GLOBAL(QString, language);
        Shown s(language);
        Form9 &diagram = s.form.page<Form9>();
        const QString picture = language == QLatin1String("TURKCE") ? "sema4t.bmp" : "sema4e.bmp";
        QVERIFY(diagram.loadPicture(s.root.systemFile(picture)));
        s.ctx.pages.open(QStringLiteral("ConnectionDiagram"));
        QVERIFY(QTest::qWaitForWindowExposed(&diagram));
        auto *scroll = diagram.findChild<QScrollArea *>();
        QVERIFY(scroll);
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        const QSize size = diagram.Picture1->pixmap().size();
        QCOMPARE(diagram.Picture1->visibleRegion().boundingRect().size(), size);
    }
};

QTEST_MAIN(TestMainWindowLook)
#include "test_mainwindow_look.moc"
