#include "calibration/calibrationstate.h"
#include "calibration/enrichment.h"
#include "calibration/form7.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/timerbank.h"
#include "platform/programend.h"
#include "settings/ecublocks.h"
#include "settings/userfilespage.h"
#include "shell/frame12.h"
#include "support/frameclock.h"
#include "support/enrichmentecu.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/messages.h"
#include "ui/picturebox.h"
#include "ui/texts.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

// The enrichment editor against the simulated ECU: the live cursor and the ECU's
// enrichment, the fuel button, and the close, which stops the stream one command a
// frame, or by itself 3 s after a silent ECU left it waiting.
namespace {

// AYARLAR, then "harita".
bool openEditor(LinkRig &rig) {
    rig.form->Command2->click();
    QPushButton *opener = menu(rig.ctx()).button("Command21");
    if (!opener->isVisible())
        return false;
    opener->click();
    return rig.form->page<Form7>().isVisible();
}

// An extended ECU found, the window shown and the editor opened on it.
bool editorOnExtendedEcu(LinkRig &rig) {
    extendedEcu(rig);
    if (!rig.connect())
        return false;
    rig.form->show();
    return openEditor(rig);
}

struct Ended {};

// The closes that meet a refused speed limit: the editor's own and the main window's.
enum RefusedClose { EditorKapat, EditorWindow, MainWindow, MainExit, Opener };

void closeBy(LinkRig &rig, RefusedClose close) {
    Form7 &editor = rig.form->page<Form7>();
    switch (close) {
    case EditorKapat: QTest::mouseClick(editor.Command1, Qt::LeftButton); break;
    case EditorWindow: editor.windowHandle()->close(); break;
    case MainWindow: rig.form->windowHandle()->close(); break;
    case MainExit: QTest::mouseClick(rig.form->Command5, Qt::LeftButton); break;
    case Opener:
        QTest::mouseClick(rig.form->Command3, Qt::LeftButton);
        QTest::mouseClick(menu(rig.ctx()).button("Command16"), Qt::LeftButton);
        break;
    }
}

}  // namespace

class TestEnrichmentEditorE2E : public QObject {
    Q_OBJECT
private slots:
    void liveCursorFuelButtonAndClose() {
        LinkRig rig;
        extendedEcu(rig);
        QVERIFY(rig.connect());
        rig.form->show();
        Context &ctx = rig.ctx();
        Form7 &editor = rig.form->page<Form7>();

        ctx.texts.StartCaption = QStringLiteral("START");
        rig.sim.clearLog();
        QVERIFY(openEditor(rig));
        const QStringList opening = rig.received();
        QCOMPARE(opening.mid(opening.size() - 2), (QStringList{"21 21 05", "AA 4D 02"}));
        QCOMPARE(editor.Text3[0]->text(), QStringLiteral("1000"));
        QCOMPARE(editor.Text3[1]->text(), QStringLiteral("6000"));
        QVERIFY(editor.Check2->isChecked());
        // The plot button speaks the fitter's language before it is first pressed.
        QCOMPARE(editor.Command3->text(), QStringLiteral("START"));

        // The ECU's enrichment, and the cursor at 3.2 ms: x = 36 x 3.2 + 10.
        QVERIFY2(rig.sim.waitUntil([&] { return editor.Text4->text() == QLatin1String("25"); }, 10000),
                 "the ECU's enrichment");
        QCOMPARE(editor.Picture1->lineShape("Line4").x1(), 125);
        QCOMPARE(editor.Text1[0]->text(), QStringLiteral("800"));
        QCOMPARE(editor.Command7->text(), QStringLiteral("T20"));

        // The fuel button: 16 16 01 on a frame of its own, then the cursor goes on.
        FrameClock clock(rig);
        clock.restart();
        clock.zero();
        editor.Command7->click();
        QVERIFY(!editor.Command7->isEnabled());
        QVERIFY2(rig.sim.waitUntil([&] { return clock.sent().size() >= 1; }, 10000), "the fuel switch");
        QCOMPARE(clock.sent().first(), QStringLiteral("16 16 01@1"));
        QVERIFY(editor.Command7->isEnabled());
        QCOMPARE(ctx.jobs.JobCode, int(JobEnrichPage));

        // An entry edited; the close stops the stream one command a frame, stores the
        // table in the data block and opens the user files page in save mode.
        editor.HScroll1->setValue(5);
        editor.VScroll1->setValue(-10);  // +10 %: the bar holds it negated
        editor.Command2->click();
        clock.restart();
        clock.zeroAtJob(JobCalExit);
        QVERIFY(editor.closeClicked());
        QCOMPARE(clock.sent().mid(0, 4),
                 (QStringList{"16 16 0F@1", "21 21 0A@2", "21 21 00@3", "AA 4D 00@4"}));
        QVERIFY(!editor.isVisible());
        QCOMPARE(ctx.blocks.DataBlock[EnrichTableWord + 5], 36045.0f);
        QCOMPARE(ctx.blocks.DataBlock[EnrichRpmHighWord], 6000.0f);
        QVERIFY(rig.form->page<UserFilesPage>().isVisible());
        QCOMPARE(editor.EnrichDirty, 0);
    }

    // "harita" again while the editor is open brings it to the front: nothing is read
    // or sent, and the edited table stays.
    void theOpenerOfAnOpenEditorKeepsItsEdits() {
        LinkRig rig;
        Form7 &editor = rig.form->page<Form7>();
        QVERIFY(editorOnExtendedEcu(rig));
        editor.HScroll1->setValue(5);
        editor.VScroll1->setValue(-10);  // +10 %: the bar holds it negated
        editor.Command2->click();
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();
        menu(rig.ctx()).button("Command21")->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(rig.received(), QStringList{});
        QCOMPARE(editor.enrich.EnrichTable[5], 36045.0f);
        QCOMPARE(editor.EnrichDirty, 1);
        QCOMPARE(rig.ctx().jobs.JobCode, int(JobEnrichPage));
    }

    // A page opened from the menus while the editor is open closes the editor first:
    // the editor's exit chain goes out before the page's own opening, so the page finds
    // the ECU out of channel mode and no stream running; leaving the page then leaves
    // the ECU out of channel mode with its stream stopped, and the editor stays shut.
    void aPageOpenedOverTheEditorClosesItFirst_data() {
        QTest::addColumn<QString>("mainButton");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("pageExit");
        QTest::addColumn<QString>("pageOpening");  // the first message of the page's opening
        QTest::newRow("TESHIS, VERI DENETLEME") << "Command3" << "Command16" << "Command58" << "AA 37 02";
        QTest::newRow("AYARLAR, YOL AYARI") << "Command2" << "Command11" << "Command66" << "AA 37 02";
        QTest::newRow("YARDIMCI ARAÇLAR, DİL & İLETİŞİM") << "Command4" << "Command18" << "Command19" << "";
    }
    void aPageOpenedOverTheEditorClosesItFirst() {
        QFETCH(QString, mainButton);
        QFETCH(QString, opener);
        QFETCH(QString, pageExit);
        QFETCH(QString, pageOpening);
        LinkRig rig;
        Form7 &editor = rig.form->page<Form7>();
        QVERIFY(editorOnExtendedEcu(rig));
        QVERIFY2(rig.sim.waitUntil([&] { return editor.Text4->text() == QLatin1String("25"); }, 10000),
                 "the editor's frames");

        FrameClock clock(rig);
        clock.restart();
        clock.zeroAtJob(JobCalExit);
        rig.form->findChild<QPushButton *>(mainButton)->click();
        menu(rig.ctx()).button(opener)->click();
        QVERIFY(!editor.isVisible());
        QPushButton *exit = rig.form->findChild<QPushButton *>(pageExit);
        QVERIFY(exit->isVisible());
        QVERIFY(rig.ecuHasReadAll());
        const QStringList sent = clock.sent();
        QCOMPARE(sent.mid(0, 4), (QStringList{"16 16 0F@1", "21 21 0A@2", "21 21 00@3", "AA 4D 00@4"}));
        QCOMPARE(sent.value(4).section(QLatin1Char('@'), 0, 0), pageOpening);

        exit->click();
        QVERIFY2(rig.sim.waitUntil([&] { return !rig.ecu().busy(); }, 10000), "the page's stream stopped");
        QVERIFY(rig.settle());
        QVERIFY(!rig.ecu().channels.mode);
        QVERIFY(!editor.isVisible());
    }

    // The editor's close, run for a page opened over it, may keep the fitter: a refused
    // speed limit keeps the editor open and its stream running, and edits offer the
    // user files page in save mode; the page asked for does not open over either, the
    // language page, which needs no ECU, no more than the others: one page at a time.
    void aPageOverTheEditorWaitsForItsClose_data() {
        QTest::addColumn<bool>("refusedLimit");
        QTest::addColumn<QString>("mainButton");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("page");
        for (const bool refused : {true, false}) {
            const char *why = refused ? "a refused speed limit" : "an edited entry";
            QTest::addRow("%s, VERI DENETLEME", why) << refused << "Command3" << "Command16" << "Frame12";
            QTest::addRow("%s, DİL & İLETİŞİM", why) << refused << "Command4" << "Command18" << "Frame34";
        }
    }
    void aPageOverTheEditorWaitsForItsClose() {
        QFETCH(bool, refusedLimit);
        QFETCH(QString, mainButton);
        QFETCH(QString, opener);
        QFETCH(QString, page);
        LinkRig rig;
        Context &ctx = rig.ctx();
        Form7 &editor = rig.form->page<Form7>();
        QVERIFY(editorOnExtendedEcu(rig));
        if (refusedLimit) {
            editor.Text3[1]->setText(QStringLiteral("150"));
        } else {
            editor.HScroll1->setValue(5);
            editor.VScroll1->setValue(-10);  // +10 %: the bar holds it negated
            editor.Command2->click();
        }
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();
        rig.form->findChild<QPushButton *>(mainButton)->click();
        menu(ctx).button(opener)->click();
        QVERIFY(!rig.form->findChild<QWidget *>(page)->isVisible());
        QCOMPARE(editor.isVisible(), refusedLimit);
        QCOMPARE(rig.form->page<UserFilesPage>().isVisible(), !refusedLimit);
        const QStringList received = rig.received();
        if (refusedLimit) {
            QCOMPARE(received, QStringList{});
            QCOMPARE(ctx.jobs.JobCode, int(JobEnrichPage));
        } else {
            QCOMPARE(received.mid(0, 4), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}));
            QCOMPARE(ctx.blocks.DataBlock[EnrichTableWord + 5], 36045.0f);
        }
    }

    // A speed limit the editor cannot take holds every close, its own and the main
    // window's: the fitter is told, in his language, which box holds it and what it
    // takes, and the cursor waits in that box. Nothing goes to the ECU, the editor's
    // stream runs on and the program does not end.
    void aRefusedCloseSaysWhy_data() {
        QTest::addColumn<int>("close");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("KAPAT, upper 150, Turkish") << int(EditorKapat) << 0 << 1 << "150";
        QTest::newRow("the editor's X, lower -5, English") << int(EditorWindow) << 1 << 0 << "-5";
        QTest::newRow("the main window's X, upper 0, English") << int(MainWindow) << 1 << 1 << "0";
        QTest::newRow("ÇIKIŞ, upper not a number, Turkish") << int(MainExit) << 0 << 1 << "abc";
        QTest::newRow("VERI DENETLEME, upper 8000 too close above 7995, English") << int(Opener) << 1 << 1 << "8000";
    }
    void aRefusedCloseSaysWhy() {
        QFETCH(int, close);
        QFETCH(int, language);
        QFETCH(int, box);
        QFETCH(QString, typed);
        platform::setProgramEnding([](int) { throw Ended{}; });
        const auto restore = qScopeGuard([] { platform::setProgramEnding({}); });
        LinkRig rig;
        Context &ctx = rig.ctx();
        Form7 &editor = rig.form->page<Form7>();
        QVERIFY(editorOnExtendedEcu(rig));
        ctx.texts.LangIndex = language;
        // The last row: the upper limit of 8000 too close above a lower one of 7995.
        if (close == Opener)
            editor.Text3[0]->setText(QStringLiteral("7995"));
        editor.Text3[box]->setText(typed);
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();
        Messages messages;
        try {
            closeBy(rig, RefusedClose(close));
            QTest::qWait(50);
        } catch (const Ended &) {
            QFAIL("the program ended with the editor's limit refused");
        }
        const QString caption = editor.Label3[box == 0 ? 7 : 8]->text();
        const ui::Msg why = box == 0 ? ui::Msg::EnrichLowRefused : ui::Msg::EnrichHighRefused;
        QCOMPARE(messages.texts, QStringList{ui::text(why, language).arg(caption, typed)});
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.focusWidget(), editor.Text3[box]);
        QVERIFY(!rig.form->page<Frame12>().isVisible());
        QCOMPARE(ctx.jobs.JobCode, int(JobEnrichPage));
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(rig.received(), QStringList{});
        QVERIFY(rig.ecu().channels.mode);
    }

    // An ECU with the short data block has no enrichment table: its read disables the
    // editor's button, and the opening shows nothing.
    void noEditorWithoutTheExtendedBlock() {
        LinkRig rig;
        QVERIFY(rig.connect());
        rig.form->show();
        rig.form->Command2->click();
        QPushButton *opener = menu(rig.ctx()).button("Command21");
        QVERIFY(opener->isEnabled());
        rig.ctx().pages.open(QStringLiteral("EnrichmentEditor"));
        QVERIFY(!rig.form->page<Form7>().isVisible());
        QVERIFY(!opener->isEnabled());
        QCOMPARE(rig.ctx().jobs.JobCode, int(JobNone));
    }

    // An ECU that falls silent sends no frame to carry the stop: the close, by either
    // button, takes the editor away at once, as the calibration pages go, and the main
    // window shows; the exit stops the stream itself 3 s later, and the fitter is told,
    // once, that the ECU may not have heard it.
    void closesWithASilentEcu_data() {
        QTest::addColumn<bool>("frameButton");
        QTest::newRow("kapat") << false;
        QTest::newRow("the window's close button") << true;
    }
    void closesWithASilentEcu() {
        QFETCH(bool, frameButton);
        LinkRig rig;
        Context &ctx = rig.ctx();
        Form7 &editor = rig.form->page<Form7>();
        QVERIFY(editorOnExtendedEcu(rig));
        QVERIFY2(rig.sim.waitUntil([&] { return editor.Text4->text() == QLatin1String("25"); }, 10000),
                 "frames before the silence");

        rig.ecu().silence(60000, rig.sim.nowMs());
        QTest::qWait(testclock::wallMs(100));
        Messages messages;
        // Whether the editor shows, looked at while the close runs.
        QList<bool> shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { shown << editor.isVisible(); });
        watch.start(5);
        testclock::Stopwatch closing;
        if (frameButton)
            editor.close();
        else
            editor.Command1->click();
        QVERIFY2(rig.sim.waitUntil([&] { return !messages.texts.isEmpty(); }, 20000), "the close's notice");
        watch.stop();
        // Gone from the first look on (the window's own close goes after its event), while
        // the exit waited for the frames' 3 s; the upper limit leaves a busy machine's slip
        // aside (four commands go out after the wait, each with its settle).
        QVERIFY(!shown.isEmpty());
        QVERIFY(std::none_of(shown.begin() + 1, shown.end(), [](bool visible) { return visible; }));
        QVERIFY2(closing.toolMs() >= 2900 && closing.toolMs() < 12000, qPrintable(QString::number(closing.toolMs())));
        QCOMPARE(ctx.jobs.JobCode, int(JobNone));
        QCOMPARE(ctx.link.RequestMode, int(ModeIdle));
        QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
        // Back to petrol and out of channel mode before the stop, as the frames would
        // have carried it (a frame still under way may have carried the first), with the
        // watchdog's requests during the silence aside.
        QStringList received = rig.received();
        received.removeAll(QStringLiteral("AA 4D 02"));
        QCOMPARE(received.mid(received.size() - 4), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}));
        QVERIFY(!editor.isVisible());
        QVERIFY(rig.form->isVisible());
        QVERIFY(!rig.form->page<UserFilesPage>().isVisible());
        QTest::qWait(testclock::wallMs(200));
        QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::PetrolNotTold, ctx.texts.LangIndex)});
        QVERIFY(ctx.link.Car.PetrolReturnDue);
    }
};

QTEST_MAIN(TestEnrichmentEditorE2E)
#include "test_enrichmenteditor_e2e.moc"
