#include "calibration/enrichment.h"
#include "calibration/form7.h"
#include "calibration/frame13.h"
#include "link/jobcodes.h"
#include "platform/programend.h"
#include "settings/ecublocks.h"
#include "settings/ecuread.h"
#include "settings/userfilespage.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// The calibration pages and the enrichment editor against the simulated ECU, at their
// edges: every opener first brings the engine to petrol and reads the ECU, and closing
// the main window with one of them open runs its own exit before the tool ends.
namespace {

// An ECU with the enrichment table (applied from 1000 to 6000 rpm) and the pair
// 1.00 / 1.00 ms at 3.00 ms in force, idling at 2000 rpm on petrol.
void calibratedEcu(LinkRig &rig) {
    rig.ecu().extended = true;
    rig.ecu().setVersionCode(62);
    auto &data = rig.ecu().data;
    data[0] = 16384;
    data[1] = 2000;
    data[2] = 6000;
    data[3] = 16384;
    data[4] = 2000;
    data[EnrichRpmLowWord] = 1000;
    data[EnrichRpmHighWord] = 6000;
    for (int i = 0; i < EnrichEntries; ++i)
        data[EnrichTableWord + i] = 32768;
    rig.ecu().live.rpm = 2000;
}

// AYARLAR, then the opener; whether its page or window shows.
bool openFromMenu(LinkRig &rig, const char *opener) {
    rig.form->Command2->click();
    menu(rig.ctx()).button(opener)->click();
    const QString name = QString::fromLatin1(opener);
    if (name == QLatin1String("Command21"))
        return rig.form->page<Form7>().isVisible();
    if (name == QLatin1String("Command11"))
        return rig.form->page<Frame13>().isVisible();
    return rig.form->findChild<QWidget *>(QStringLiteral("Frame11"))->isVisible();
}

struct Ended {};

}  // namespace

class TestCalibrationExitsE2E : public QObject {
    Q_OBJECT
private slots:
    // Settings read before (EcuSettingsRead) change nothing: each opener switches the
    // engine to petrol (the long stream's request first) and reads both blocks before
    // it enters channel mode.
    void everyOpenerSwitchesToPetrolFirst_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("OTOMATIK AYAR") << "Command9";
        QTest::newRow("MANUEL AYAR") << "Command10";
        QTest::newRow("YOL AYARI") << "Command11";
        QTest::newRow("harita") << "Command21";
    }
    void everyOpenerSwitchesToPetrolFirst() {
        QFETCH(QString, opener);
        LinkRig rig;
        calibratedEcu(rig);
        QVERIFY(rig.connect());
        rig.form->show();
        QCOMPARE(readSettingsUnlessRead(rig.ctx()), SettingsRead::ReadNow);
        QVERIFY(rig.ecuHasReadAll());
        rig.sim.clearLog();
        QVERIFY(openFromMenu(rig, qPrintable(opener)));
        const QStringList received = rig.received();
        QCOMPARE(received.value(0), QStringLiteral("AA 37 02"));
        const qsizetype channelMode = received.indexOf(QStringLiteral("21 21 05"));
        QVERIFY(channelMode > 0);
        for (const char *read : {"AA 42 02", "AA 58 02"}) {
            const qsizetype at = received.indexOf(QLatin1String(read));
            QVERIFY2(at > 0 && at < channelMode, read);
        }
    }

    // Closing the main window with a page open: the page's exit chain goes out one
    // command a frame (back to petrol, the channels restored, channel mode left, the
    // stream stopped), then the tool's own stop; changed settings keep the tool open on
    // the user files page in save mode, as the page's exit does.
    void closingTheMainWindowRunsThePagesExit_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("edited");
        QTest::newRow("enrichment editor") << "Command21" << false;
        QTest::newRow("enrichment editor with an edit") << "Command21" << true;
        QTest::newRow("road calibration, recording") << "Command11" << false;
        QTest::newRow("manual calibration") << "Command10" << false;
    }
    void closingTheMainWindowRunsThePagesExit() {
        QFETCH(QString, opener);
        QFETCH(bool, edited);
        LinkRig rig;
        calibratedEcu(rig);
        QVERIFY(rig.connect());
        rig.form->show();
        Context &ctx = rig.ctx();
        QVERIFY(openFromMenu(rig, qPrintable(opener)));
        Form7 &editor = rig.form->page<Form7>();
        Frame13 &road = rig.form->page<Frame13>();
        if (edited) {
            editor.HScroll1->setValue(5);
            editor.VScroll1->setValue(-10);  // +10 %: the bar holds it negated
            editor.Command2->click();
        }
        if (road.isVisible()) {
            road.Command35->click();
            QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("petx.txt") >= 2; }, 10000), "map points");
        }

        FrameClock clock(rig);
        clock.restart();
        clock.zeroAtJob(JobCalExit);
        platform::setProgramEnding([](int) { throw Ended{}; });
        bool ended = false;
        try {
            if (edited)
                rig.form->close();  // the window's own close, which stays open here
            else
                rig.form->exitProgram();
        } catch (const Ended &) {
            ended = true;
        }
        platform::setProgramEnding({});
        QCOMPARE(ended, !edited);
        QVERIFY(rig.ecuHasReadAll());
        // A busy machine's watchdog may ask for the stream once the line was quiet a while.
        QStringList sent = clock.sent();
        sent.removeIf([](const QString &message) { return message.startsWith(QStringLiteral("AA 4D 02@")); });
        QCOMPARE(sent.mid(0, 4), (QStringList{"16 16 0F@1", "21 21 0A@2", "21 21 00@3", "AA 4D 00@4"}));
        QCOMPARE(sent.mid(4).filter(QStringLiteral("AA 37 00")).size(), ended ? 1 : 0);
        QVERIFY(!editor.isVisible());
        QVERIFY(!road.isVisible());
        if (edited) {
            QCOMPARE(ctx.blocks.DataBlock[EnrichTableWord + 5], 36045.0f);
            UserFilesPage &files = rig.form->page<UserFilesPage>();
            QVERIFY(files.isVisible());
            QVERIFY(files.Command25->isEnabled());
            QVERIFY(!files.Command26->isEnabled());
        }
        if (opener == QLatin1String("Command11")) {
            QVERIFY(rig.root.systemFileLines("petex.txt") >= 2);  // the recorded map is the previous one now
            QVERIFY(!QFile::exists(rig.root.systemFile("petx.txt")));
        }
    }

    // The map arrows stop the stream with the first press; ÇIKIŞ then has no stream to
    // wait for, whether one arrow was pressed or more, and the exit chain goes out once:
    // a second press during the chain does not start it over, nor does ÇIKIŞ after the
    // stop send it again.
    void exitAfterTheMapArrows_data() {
        QTest::addColumn<int>("secondPressAfter");  // commands of the chain sent; -1 none
        QTest::newRow("one press") << -1;
        QTest::newRow("a second press during the chain") << 1;
        QTest::newRow("a second press after the stop") << 4;
    }
    void exitAfterTheMapArrows() {
        QFETCH(int, secondPressAfter);
        LinkRig rig;
        calibratedEcu(rig);
        QVERIFY(rig.connect());
        rig.form->show();
        QVERIFY(openFromMenu(rig, "Command11"));
        Frame13 &road = rig.form->page<Frame13>();
        road.Command35->click();
        QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("petx.txt") >= 2; }, 10000), "petrol points");
        rig.ecu().live.fuelState = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("gasx.txt") >= 2; }, 10000), "gas points");
        road.Command35->click();
        QVERIFY(road.Command45[1]->isEnabled());

        FrameClock clock(rig);
        clock.restart();
        clock.zeroAtJob(JobCalExit);
        road.Command45[1]->click();
        if (secondPressAfter >= 0) {
            QVERIFY2(rig.sim.waitUntil([&] { return clock.sent().size() >= secondPressAfter; }, 10000),
                     "the chain under way");
            road.Command45[1]->click();
        }
        QVERIFY2(rig.sim.waitUntil([&] { return clock.sent().size() >= 4; }, 10000), "the exit chain");
        // The frames under way when the stop went out.
        QVERIFY2(rig.settle(), "the stream stopped");

        platform::setProgramEnding([](int) { throw Ended{}; });
        bool ended = false;
        try {
            rig.form->exitProgram();
        } catch (const Ended &) {
            ended = true;
        }
        platform::setProgramEnding({});
        // The edited pair is offered for saving: the tool stays, on the user files page.
        QVERIFY(!ended);
        QVERIFY(rig.form->page<UserFilesPage>().isVisible());
        QVERIFY(rig.ecuHasReadAll());
        QCOMPARE(clock.sent(), (QStringList{"16 16 0F@1", "21 21 0A@2", "21 21 00@3", "AA 4D 00@4"}));
    }
};

QTEST_MAIN(TestCalibrationExitsE2E)
#include "test_calibrationexits_e2e.moc"
