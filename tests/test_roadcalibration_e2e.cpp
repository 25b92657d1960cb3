#include "calibration/calibrationstate.h"
#include "calibration/frame11.h"
#include "calibration/frame13.h"
#include "calibration/mappointfiles.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/receive.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "platform/serialport.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include "settings/userfilespage.h"
#include "support/frameclock.h"
#include "support/messages.h"
#include "support/plotcaptions.h"
#include "support/linkrig.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/messages.h"
#include "ui/picturebox.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <vector>

// The road calibration page against the simulated ECU: recording both maps into their
// files, the map view's arrows ending the stream and redrawing 3 s after the last press,
// the exit taking the edited pair and keeping the petrol map as the previous one.
namespace {

// AYARLAR, then YOL AYARI.
bool openRoadPage(LinkRig &rig) {
    rig.form->Command2->click();
    QPushButton *opener = menu(rig.ctx()).button("Command11");
    if (!opener->isVisible() || !opener->isEnabled())
        return false;
    opener->click();
    return rig.form->page<Frame13>().isVisible();
}

QColor pixel(const PictureBox *picture, int x, int y) { return QColor(picture->image().pixel(x, y)); }

// The pair in force, from the data block the ECU sends: reference petrol time 3.0 ms,
// multiplier 1.00, offset 0.50 ms.
void setGasPair(LinkRig &rig) {
    rig.ecu().data[2] = 6000;
    rig.ecu().data[3] = 16384;
    rig.ecu().data[4] = 1000;
}

}  // namespace

class TestRoadCalibrationE2E : public QObject {
    Q_OBJECT
private slots:
    void recordingTheMapsAndEditingTheGasLine() {
        LinkRig rig;
        setGasPair(rig);
        rig.ecu().live.rpm = 2000;
        rig.ecu().live.petrolMs = {3.0, 3.0, 3.0, 3.0};
        rig.ecu().live.mapMbar = 400;
        QVERIFY(rig.connect());
        rig.form->show();
        Context &ctx = rig.ctx();
        Frame13 &page = rig.form->page<Frame13>();

        // Opening: channel mode, then the short stream, with the road job posted.
        rig.sim.clearLog();
        QVERIFY(openRoadPage(rig));
        const QStringList opening = rig.received();
        QCOMPARE(opening.mid(opening.size() - 2), (QStringList{"21 21 05", "AA 4D 02"}));
        QCOMPARE(ctx.jobs.JobCode, int(JobRoadRecord));
        QVERIFY(!page.Command45[0]->isEnabled());
        QCOMPARE(rig.root.systemFileLines("gasx.txt"), 0);

        // Petrol points: MAP 400 mbar, 3.0 ms at x 150, y 440, in light red.
        page.Command35->click();
        QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("petx.txt") >= 3; }, 10000), "petrol points");
        QCOMPARE(readFields(rig.root.systemFile("pety.txt"))->first(), QStringLiteral("3"));
        QCOMPARE(page.road.MapState, 1);
        QCOMPARE(pixel(page.Picture2, 150, 440), colours::LightRed);
        QCOMPARE(page.Picture2->lineShape("Line13(0)").x1(), 150);
        QCOMPARE(page.Picture2->lineShape("Line13(1)").y1(), 440);
        QVERIFY(page.FuelButtonOnPetrol);

        // Gas points after the petrol map.
        rig.ecu().live.fuelState = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("gasx.txt") >= 3; }, 10000), "gas points");
        QCOMPARE(page.road.MapState, 2);
        QVERIFY(!page.FuelButtonOnPetrol);
        QCOMPARE(rig.root.systemFileLines("gasx.txt"), rig.root.systemFileLines("gasy.txt"));

        // Recording off with both maps: the arrows may be used; the cross-hair parks.
        page.Command35->click();
        QVERIFY(page.Command45[1]->isEnabled());
        QCOMPARE(page.Picture2->lineShape("Line13(1)").y1(), 500);

        // A slope press: the stream stops, one command a frame, and the buttons of the
        // live part stay off; the redraw comes 3 s later.
        FrameClock clock(rig);
        clock.restart();
        clock.zeroAtJob(JobCalExit);
        testclock::Stopwatch sinceLastPress;
        page.Command45[1]->click();
        QCOMPARE(page.Text24->text(), QStringLiteral("1"));
        for (QPushButton *off : {page.Command35, page.Command49, page.Command50, page.Command51, page.Command52})
            QVERIFY(!off->isEnabled());
        QVERIFY2(rig.sim.waitUntil([&] { return clock.sent().size() >= 4; }, 10000), "the exit chain");
        QCOMPARE(clock.sent().mid(0, 4),
                 (QStringList{"16 16 0F@1", "21 21 0A@2", "21 21 00@3", "AA 4D 00@4"}));
        QVERIFY2(rig.sim.waitUntil([&] { return !page.files.isOpen(); }, 10000), "the redraw");
        QVERIFY(sinceLastPress.toolMs() >= 2900);
        // Turned about the pivot (3.0 ms): the gas points recorded there stay put.
        QCOMPARE(page.editor.MapSlope, 1.01f);
        QCOMPARE(pixel(page.Picture2, 150, 440), colours::Green);

        // Two quick offset presses: one redraw, 3 s after the second; the gas line moves
        // up by 0.1 ms (2 pixels), off the petrol points.
        page.Command47[0]->click();
        QTest::qWait(testclock::wallMs(1000));
        QCOMPARE(pixel(page.Picture2, 150, 440), colours::Green);
        page.Command47[0]->click();
        sinceLastPress.restart();
        QCOMPARE(page.Text26->text(), QStringLiteral("-2"));
        QVERIFY2(rig.sim.waitUntil([&] { return pixel(page.Picture2, 150, 438) == colours::Green; }, 10000),
                 "the redraw after the offset presses");
        QVERIFY(sinceLastPress.toolMs() >= 2900);
        QCOMPARE(pixel(page.Picture2, 150, 440), colours::LightRed);

        // The exit: the edited pair taken, the petrol map kept as the previous one, the
        // user files page in save mode.
        const int petrolPoints = rig.root.systemFileLines("petx.txt");
        page.Command66->click();
        QVERIFY(!page.isVisible());
        QCOMPARE(ctx.blocks.GasMultiplier, 1.01f);
        QCOMPARE(ctx.blocks.GasOffset, page.editor.MapOffset);
        QCOMPARE(ctx.blocks.RefMultiplier, 1.01f);
        QCOMPARE(rig.root.systemFileLines("petex.txt"), petrolPoints);
        QCOMPARE(rig.root.systemFileLines("petey.txt"), petrolPoints);
        QVERIFY(!QFile::exists(rig.root.systemFile("petx.txt")));
        UserFilesPage &files = rig.form->page<UserFilesPage>();
        QVERIFY(files.isVisible());
        QVERIFY(files.Command25->isEnabled());
        QVERIFY(!files.Command26->isEnabled());
    }

    // The recording runs on every second frame; a fuel switch takes a frame of its own,
    // and the frame after it records, whichever frame the switch followed. Each frame's
    // run of the recording is seen by the petrol time it shows; the fuel button is
    // pressed right after a frame that recorded.
    void aFuelSwitchLeavesTheNextFrameToTheRecording() {
        LinkRig rig;
        setGasPair(rig);
        rig.ecu().live.rpm = 2000;
        rig.ecu().live.mapMbar = 400;
        QVERIFY(rig.connect());
        rig.form->show();
        Context &ctx = rig.ctx();
        Frame13 &page = rig.form->page<Frame13>();
        QVERIFY(openRoadPage(rig));
        page.Command35->click();

        QList<bool> recorded;     // frame by frame: the recording ran
        int switchFrame = -1;     // the frame the switch to gas went out on
        QStringList sent;
        rig.writeWatcher = [&](int byte) { sent << QString::number(byte, 16); };
        const auto stamp = [&] { return ctx.cal.DisplayPhase; };
        ctx.port.setReceiveHandler([&] {
            const int before = stamp();
            const qsizetype sentBefore = sent.size();
            page.Text25[0]->clear();
            receiveEvent(ctx);
            if (stamp() == before)
                return;
            recorded << !page.Text25[0]->text().isEmpty();
            if (sent.mid(sentBefore).join(' ') == QLatin1String("16 16 1"))
                switchFrame = int(recorded.size());
            // Pressed between frames, after the third recorded one.
            if (recorded.count(true) == 3 && recorded.last() && switchFrame < 0 && page.Command51->isEnabled())
                rig.form->page<Frame11>().fuelSwitchClicked(page.Command51, page.FuelButtonOnPetrol);
        });
        const auto restore = qScopeGuard([&] {
            rig.writeWatcher = {};
            installReceiveEvent(ctx);
        });
        QVERIFY2(rig.sim.waitUntil([&] { return switchFrame > 0 && recorded.size() >= switchFrame + 3; }, 10000),
                 "the frames after the switch");
        // Every second frame records up to the switch, which follows a recorded frame;
        // the frame after the switch records, and every second frame from there.
        const qsizetype atSwitch = switchFrame - 1;
        for (qsizetype i = 0; i + 1 < atSwitch; ++i)
            QVERIFY2(recorded[i] != recorded[i + 1], qPrintable(QStringLiteral("frames %1, %2").arg(i + 1).arg(i + 2)));
        QVERIFY(recorded[atSwitch - 1]);
        QCOMPARE(recorded.mid(atSwitch, 4), (QList<bool>{false, true, false, true}));
        QVERIFY(page.Command51->isEnabled());
    }

    // Without a previous map the load says so; leaving without a recorded point keeps
    // the previous map, and the exit stops the stream one command a frame.
    void leavingWithoutRecordingKeepsThePreviousMap() {
        LinkRig rig;
        setGasPair(rig);
        QStringList messages;
        platform::setMessageAnswerer([&](const platform::MessageRequest &request) {
            messages << request.text;
            return platform::Answer::Ok;
        });
        QVERIFY(rig.connect());
        rig.form->show();
        Frame13 &page = rig.form->page<Frame13>();
        QVERIFY(openRoadPage(rig));
        QCOMPARE(messages.value(0), QString(10, ' ') + "T0" + QString(13, ' '));

        page.Command49->click();
        QCOMPARE(messages.last(), QStringLiteral(" Tanımlı harita yok ! "));
        QCOMPARE(page.road.MapState, 0);

        QVERIFY(writeLinesAtomically(rig.root.systemFile("petex.txt"), {"500", "600"}));
        QVERIFY(writeLinesAtomically(rig.root.systemFile("petey.txt"), {"4", "5"}));
        FrameClock clock(rig);
        clock.restart();
        clock.zeroAtJob(JobCalExit);
        page.Command66->click();
        QVERIFY2(rig.sim.waitUntil([&] { return clock.sent().size() >= 4; }, 10000), "the exit chain");
        QCOMPARE(clock.sent().mid(0, 4),
                 (QStringList{"16 16 0F@1", "21 21 0A@2", "21 21 00@3", "AA 4D 00@4"}));
        QCOMPARE(*readFields(rig.root.systemFile("petex.txt")), (QStringList{"500", "600"}));
        QCOMPARE(*readFields(rig.root.systemFile("petey.txt")), (QStringList{"4", "5"}));
    }

    // A full disk while recording: no point is drawn that is not in its files, recording
    // stops, and the fitter is told once, in the chosen language, which file and why.
    void aFullDiskStopsTheRecordingAndSaysSoOnce() {
        LinkRig rig;
        Messages messages;
        QVERIFY(rig.connect());
        rig.form->show();
        Frame13 &page = rig.form->page<Frame13>();
        QVERIFY(openRoadPage(rig));
        QCOMPARE(messages.texts.size(), 1);  // the opening's notice

        platform::setWriteFault([](platform::WriteStep) { return ENOSPC; });
        const auto disk = qScopeGuard([] { platform::setWriteFault({}); });
        page.Command35->click();
        QVERIFY2(rig.sim.waitUntil([&] { return messages.texts.size() >= 2; }, 10000), "the fault's message");
        FrameClock clock(rig);
        clock.zero();
        QVERIFY2(rig.sim.waitUntil([&] { return clock.decoded() >= 8; }, 10000), "frames after the fault");

        QCOMPARE(messages.texts.size(), 2);
        QCOMPARE(messages.texts[1], ui::text(ui::Msg::MapPointsNotSaved, 0)
                                        .arg(QDir::toNativeSeparators(rig.root.systemFile("pety.txt")),
                                             ui::whyNotWritten(platform::WriteError::DiskFull, 0)));
        QVERIFY(!page.road.RecordActive);
        QVERIFY(!page.Command35->isEnabled());
        QCOMPARE(page.road.MapState, 0);
        QCOMPARE(rig.root.systemFileLines("petx.txt"), 0);
        const QImage map = page.Picture2->image();
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x)
                QVERIFY2(QColor(map.pixel(x, y)) != colours::LightRed, "a point drawn that is in no file");
    }

    // The disk does not confirm the map files' sync as they close, at the map view's
    // first redraw or at the exit: the fitter is told once, in the chosen language,
    // which file and why.
    void aFailedSyncAtTheCloseIsSaid_data() {
        QTest::addColumn<bool>("atTheRedraw");
        QTest::newRow("the first redraw") << true;
        QTest::newRow("the exit") << false;
    }
    void aFailedSyncAtTheCloseIsSaid() {
        QFETCH(bool, atTheRedraw);
        LinkRig rig;
        rig.ecu().live.rpm = 2000;
        Messages messages;
        QVERIFY(rig.connect());
        rig.form->show();
        Frame13 &page = rig.form->page<Frame13>();
        QVERIFY(openRoadPage(rig));
        page.Command35->click();
        QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("petx.txt") >= 2; }, 10000), "petrol points");
        rig.ecu().live.fuelState = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return rig.root.systemFileLines("gasx.txt") >= 2; }, 10000), "gas points");
        page.Command35->click();
        QCOMPARE(messages.texts.size(), 1);  // the opening's notice

        platform::setWriteFault([](platform::WriteStep step) { return step == platform::WriteStep::Flush ? EIO : 0; });
        const auto disk = qScopeGuard([] { platform::setWriteFault({}); });
        if (atTheRedraw) {
            page.Command45[1]->click();
            QVERIFY2(rig.sim.waitUntil([&] { return !page.files.isOpen(); }, 10000), "the redraw");
        } else {
            page.Command66->click();
        }
        QVERIFY2(rig.sim.waitUntil([&] { return messages.texts.size() >= 2; }, 10000), "the fault's message");
        QCOMPARE(messages.texts[1], ui::text(ui::Msg::MapPointsNotKept, 0)
                                        .arg(QDir::toNativeSeparators(rig.root.systemFile("pety.txt")),
                                             ui::whyNotWritten(platform::WriteError::Other, 0)));
        if (atTheRedraw) {
            page.Command66->click();
            QTest::qWait(testclock::wallMs(100));
            QCOMPARE(messages.texts.size(), 2);
        }
    }

    // At the default window size the map shows smaller than its own pixels: every
    // recorded point shows all the same, on the map's own grid, with each caption at its
    // value.
    void theMapAtTheDefaultWindowSize() {
        LinkRig rig;
        rig.form->resize(1024, 700);
        rig.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
        Frame13 &page = rig.form->page<Frame13>();
        rig.form->menukapat();
        page.show();
        QApplication::processEvents();
        PictureBox *map = page.Picture2;
        QVERIFY2(map->width() < 755, "the map shown smaller than its pixels");

        // Points 4 pixels apart across the map, each on a row of its own.
        QStringList xs, ys;
        std::vector<QPoint> points;
        for (int i = 0; 2 + 4 * i < 755; ++i) {
            const QPoint at(2 + 4 * i, 10 + (9 * i) % 480);
            points.push_back(at);
            xs << QString::number(100 + 2 * at.x());
            ys << QString::number((500 - at.y()) / 20.0);
        }
        QVERIFY(writeLinesAtomically(rig.root.systemFile("petx.txt"), xs));
        QVERIFY(writeLinesAtomically(rig.root.systemFile("pety.txt"), ys));
        page.grafciz();
        QApplication::processEvents();
        const QImage shown = map->grab().toImage();
        for (const QPoint &at : points) {
            const QRect where = QRectF(map->shownPoint(at - QPoint(1, 1)), map->shownPoint(at + QPoint(1, 1)))
                                    .toAlignedRect()
                                    .adjusted(-1, -1, 1, 1)
                                    .intersected(shown.rect());
            bool seen = false;
            for (int y = where.top(); y <= where.bottom() && !seen; ++y)
                for (int x = where.left(); x <= where.right() && !seen; ++x)
                    seen = QColor(shown.pixel(x, y)) == colours::LightRed;
            QVERIFY2(seen, qPrintable(QStringLiteral("the point at %1, %2").arg(at.x()).arg(at.y())));
        }

        // The map's own grid (the 5 ms line), none of the live graphs' (their first row).
        page.Picture2->clear();
        const QImage background = map->image();
        QVERIFY(QColor(background.pixel(10, 400)) != colours::Black);
        QCOMPARE(QColor(background.pixel(10, 4)), colours::Black);

        // Every grid line shows, however the map is scaled: the grid's grey beside the
        // pixel of each value, where no other line runs.
        const QImage gridShown = map->grab().toImage();
        const auto greyBeside = [&](const QPointF &at, bool column) {
            for (int d = -2; d <= 2; ++d) {
                const QPoint p = column ? QPoint(int(at.x()) + d, int(at.y())) : QPoint(int(at.x()), int(at.y()) + d);
                if (gridShown.rect().contains(p) && QColor(gridShown.pixel(p)) != colours::Black)
                    return true;
            }
            return false;
        };
        for (int mbar : {500, 1000, 1500})
            QVERIFY2(greyBeside(map->shownPoint(QPointF((mbar - 100) / 2 + 0.5, 250)), true),
                     qPrintable(QStringLiteral("the %1 mbar line").arg(mbar)));
        for (int ms : {20, 15, 10, 5})
            QVERIFY2(greyBeside(map->shownPoint(QPointF(300, 500 - 20 * ms + 0.5)), false),
                     qPrintable(QStringLiteral("the %1 ms line").arg(ms)));

        const auto caption = [&](const QString &text) {
            for (QLabel *label : page.findChildren<QLabel *>())
                if (label->text() == text)
                    return label;
            return static_cast<QLabel *>(nullptr);
        };
        for (int ms : {20, 15, 10, 5, 0}) {
            QLabel *label = caption(QString::number(ms));
            QVERIFY(label);
            const QString misplaced = captionMisplaced(map, label, Qt::Vertical, 500 - 20 * ms, ms == 0);
            QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        }
        // Each caption beside the map's edge, as close as the layout's spacing.
        const auto inMap = [&](const QLabel *label) { return map->mapFromGlobal(label->mapToGlobal(QPoint(0, 0))); };
        const QPointF shownTopLeft = map->shownPoint(QPointF(0, 0));
        const QPointF shownBottom = map->shownPoint(QPointF(0, 500));
        for (int ms : {20, 15, 10, 5, 0}) {
            QLabel *label = caption(QString::number(ms));
            const int gap = int(shownTopLeft.x()) - (inMap(label).x() + label->width());
            QVERIFY2(gap >= 0 && gap <= 10, qPrintable(QStringLiteral("\"%1\" %2 pixels left of the map").arg(ms).arg(gap)));
        }
        for (int mbar : {100, 500, 1000, 1500}) {
            QLabel *label = caption(QString::number(mbar));
            QVERIFY(label);
            const QString misplaced = captionMisplaced(map, label, Qt::Horizontal, (mbar - 100) / 2, mbar == 100);
            QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
            const int gap = inMap(label).y() - int(shownBottom.y());
            QVERIFY2(gap >= 0 && gap <= 10, qPrintable(QStringLiteral("\"%1\" %2 pixels below the map").arg(mbar).arg(gap)));
        }
    }
};

QTEST_MAIN(TestRoadCalibrationE2E)
#include "test_roadcalibration_e2e.moc"
