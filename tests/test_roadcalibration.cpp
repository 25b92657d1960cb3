/*
 * Tests the road calibration's recording rules and its map point files. The file tests build a
 * fresh TempRoot and read or plant its system files through the helpers below. RoadRecording sorts
 * each sample as petrol, gas, parked or not recorded, inside an rpm window that rpmWindowFor picks
 * by item. RoadFrameAlternation decides which frames run the recording job, and mapPlotX and
 * mapPlotY turn MAP and petrol time into plot pixels. MapPointFiles takes points only between
 * openForRecording and a close, a leave or a refused write; currentPetrol and loadPrevious read
 * the petx/pety and petex/petey pairs back.
 */
#include "calibration/mappointfiles.h"
#include "calibration/roadrecording.h"
#include "platform/files.h"
#include "settings/numberfile.h"
#include "support/temproot.h"
#include <QFile>
#include <cerrno>
#include <QTest>

namespace {
// A file that readFields cannot read gives the single line "(missing)", so a missing file never
// compares equal to an empty one.
QStringList linesOf(const TempRoot &root, const QString &name) {
    return readFields(root.systemFile(name)).value_or(QStringList{"(missing)"});
}

// QVERIFY in a void helper returns from the helper only; the failure is still recorded against the
// running test.
void writeLines(const TempRoot &root, const QString &name, const QStringList &lines) {
    QVERIFY(writeLinesAtomically(root.systemFile(name), lines));
}

// Raw bytes let a test plant a file whose last line has no line end, as a crash would leave it.
// Truncate drops any earlier contents.
void writeBytes(const TempRoot &root, const QString &name, const QByteArray &bytes) {
    QFile file(root.systemFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// "map/time" of every point.
QString pointsText(const MapPoints &points) {
    // QString::number drops trailing zeros, so a time of 2.0 reads "2" and the rows can write
    // "300/2".
    QStringList parts;
    for (const MapPoint &p : points)
        parts << QString::number(p.map) + '/' + QString::number(p.petrolTime);
    return parts.join(' ');
}
}  // namespace

// The road calibration's recording: the speed window, the plot coordinates, the frame
// alternation, the map state, and the map point files.
class TestRoadCalibration : public QObject {
    Q_OBJECT
private slots:
    // Rows show item 1 as 2500–3500 and item 0 as 0–6000, both ends inclusive; item -1 leaves the
    // window from the previous call unchanged.
    void speedWindow_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<float>("rpm");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("2500 - 3500: 2499") << 1 << 2499.0f << false;
        QTest::newRow("2500 - 3500: 2500") << 1 << 2500.0f << true;
        QTest::newRow("2500 - 3500: 3500") << 1 << 3500.0f << true;
        QTest::newRow("2500 - 3500: 3501") << 1 << 3501.0f << false;
        QTest::newRow("0 - 6000: 0") << 0 << 0.0f << true;
        QTest::newRow("0 - 6000: 6000") << 0 << 6000.0f << true;
        QTest::newRow("0 - 6000: 6001") << 0 << 6001.0f << false;
        QTest::newRow("no item keeps 2500 - 3500") << -1 << 2499.0f << false;
    }
    void speedWindow() {
        QFETCH(int, item);
        QFETCH(float, rpm);
        RoadRecording road;
        QCOMPARE(road.window.MapRpmLow, 0.f);  // the window at start
        QCOMPARE(road.window.MapRpmHigh, 6000.f);
        road.RecordActive = true;
        // Item 1 is applied first, so the -1 row shows that the 2500–3500 window is kept rather
        // than the starting 0–6000.
        road.window = rpmWindowFor(1, road.window);
        road.window = rpmWindowFor(item, road.window);
        // The second argument marks the sample as petrol, so any rpm inside the window comes back
        // Petrol.
        const RoadPoint point = road.record(rpm, true);
        QTEST(point == RoadPoint::Petrol, "recorded");
        // Outside the window the result is Parked, e.g. 3501 with window 2500–3500; inside it
        // never is.
        QCOMPARE(point == RoadPoint::Parked, !road.window.contains(rpm));
    }

    void plotCoordinates_data() {
        QTest::addColumn<double>("map");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("x");
        QTest::addColumn<double>("y");
        // y is 500 − 20 × time: 2.5 ms gives 450 and 3.25 ms gives 435. x is half the millibars
        // above 100: 350 gives 125, and 352.6 gives 126.
        QTest::newRow("350 mbar, 2.5 ms") << 350.0 << 2.5 << 125 << 450.0;
        QTest::newRow("352.6 mbar, 3.25 ms") << 352.6 << 3.25 << 126 << 435.0;
        QTest::newRow("100 mbar is the left edge") << 100.0 << 0.0 << 0 << 500.0;
        // As the row names say, 100.5 rounds to 100 and 101.5 to 102, giving x = 0 and x = (102 −
        // 100) / 2 = 1; 1 ms gives y 480.
        QTest::newRow("a half goes to even") << 100.5 << 1.0 << 0 << 480.0;
        QTest::newRow("and 101.5 to 102") << 101.5 << 1.0 << 1 << 480.0;
        // x is not clamped: 90 mbar gives (90 − 100) / 2 = −5.
        QTest::newRow("below 100 mbar, left of the plot") << 90.0 << 1.0 << -5 << 480.0;
    }
    void plotCoordinates() {
        QFETCH(double, map);
        QFETCH(double, time);
        QTEST(mapPlotX(map), "x");
        QTEST(mapPlotY(time), "y");
    }

    void recordingRunsOnEverySecondFrame() {
        RoadFrameAlternation alternation;
        // Frames 1, 3 run the job; frame 4 ran another one (a fuel switch), so frame 5,
        // the next with the road job, runs it; and after two frames of another job, so
        // does frame 9.
        const bool posted[] = {true, true, true, false, true, true, false, false, true};
        const bool due[] = {true, false, true, false, true, false, false, false, true};
        // A frame is due when the job is posted and the previous frame did not run it: 2 and 6
        // follow runs and skip, while 5 and 9 follow frames without the job and run.
        for (int frame = 0; frame < 9; ++frame)
            QVERIFY2(alternation.due(posted[frame]) == due[frame], qPrintable(QString::number(frame + 1)));
    }

    void mapState() {
        RoadRecording road;
        // With RecordActive off, even an in-window rpm gives NotRecorded.
        QCOMPARE(road.record(800, true), RoadPoint::NotRecorded);
        road.RecordActive = true;
        // A gas sample before any petrol point is still reported as Gas but leaves MapState at 0;
        // only a petrol sample moves it to 1, and a gas sample after that moves it to 2.
        QCOMPARE(road.record(800, false), RoadPoint::Gas);  // no petrol map yet
        QCOMPARE(road.MapState, 0);
        QCOMPARE(road.record(800, true), RoadPoint::Petrol);
        QCOMPARE(road.MapState, 1);
        QCOMPARE(road.record(800, false), RoadPoint::Gas);
        QCOMPARE(road.MapState, 2);
        QCOMPARE(road.record(800, true), RoadPoint::Petrol);
        QCOMPARE(road.MapState, 2);
        road.RecordActive = false;
        // With recording off again, 7000 rpm, above the 6000 window top, gives Parked rather than
        // NotRecorded.
        QCOMPARE(road.record(7000, true), RoadPoint::Parked);
    }

    // Map point files ---------------------------------------------------------------------
    void openingKeepsThePetrolMapAndEmptiesTheGasMap() {
        TempRoot root(false);
        writeLines(root, "petx.txt", {"300", "400.5"});
        writeLines(root, "pety.txt", {"2", "3.1"});
        writeLines(root, "gasx.txt", {"300"});
        writeLines(root, "gasy.txt", {"2.2"});
        MapPointFiles files;
        // Opening keeps the planted petrol pairs and empties both gas files.
        QVERIFY(files.openForRecording());
        QVERIFY(files.isOpen());
        QCOMPARE(linesOf(root, "gasx.txt"), QStringList{});
        QCOMPARE(linesOf(root, "gasy.txt"), QStringList{});
        QVERIFY(files.appendPetrol({352.6f, 3.25}));
        QVERIFY(files.appendGas({360.25f, 2.2f}));
        // MAP as measured, single precision; the petrol time as the frame gave it.
        QCOMPARE(linesOf(root, "petx.txt"), (QStringList{"300", "400.5", "352.6"}));
        QCOMPARE(linesOf(root, "pety.txt"), (QStringList{"2", "3.1", "3.25"}));
        QCOMPARE(linesOf(root, "gasx.txt"), QStringList{"360.25"});
        QCOMPARE(linesOf(root, "gasy.txt"), QStringList{"2.2"});
        // currentPetrol returns the planted pairs followed by the appended point, in file order.
        const MapPairs petrol = MapPointFiles::currentPetrol();
        QVERIFY(petrol.complete);
        QCOMPARE(pointsText(petrol.points), "300/2 400.5/3.1 352.6/3.25");
    }

    void aFirstOpeningMakesTheFiles() {
        TempRoot root(false);
        MapPointFiles files;
        QVERIFY(files.openForRecording());
        for (const char *name : {"petx.txt", "pety.txt", "gasx.txt", "gasy.txt"})
            QVERIFY2(QFile::exists(root.systemFile(name)), name);
        // Opening creates all four files empty; with no points currentPetrol reports the map as
        // not complete.
        QVERIFY(!MapPointFiles::currentPetrol().complete);  // empty: nothing to draw
    }

    void aPointWhileTheFilesAreClosedIsSkipped() {
        TempRoot root(false);
        MapPointFiles files;
        // An append before openForRecording returns false and writes nothing.
        QVERIFY(!files.appendPetrol({350, 2.5}));  // never opened
        QVERIFY(files.openForRecording());
        QVERIFY(files.appendPetrol({350, 2.5}));
        files.close();  // the map view's first redraw
        QVERIFY(!files.appendPetrol({360, 2.6}));
        QVERIFY(!files.appendGas({360, 2.6}));
        QCOMPARE(linesOf(root, "petx.txt"), QStringList{"350"});
        // The gas file stays empty: opening emptied it, and the append after the close was
        // refused.
        QCOMPARE(linesOf(root, "gasx.txt"), QStringList{});
    }

    void aHalfWrittenPairIsDroppedBeforeAdding() {
        TempRoot root(false);
        // Three x lines against two y lines: opening trims petx to its paired length, so 320 is
        // dropped and the new point becomes the third pair in both files.
        writeLines(root, "petx.txt", {"300", "310", "320"});
        writeLines(root, "pety.txt", {"2", "2.1"});
        MapPointFiles files;
        QVERIFY(files.openForRecording());
        QVERIFY(files.appendPetrol({330, 2.3}));
        QCOMPARE(linesOf(root, "petx.txt"), (QStringList{"300", "310", "330"}));
        QCOMPARE(linesOf(root, "pety.txt"), (QStringList{"2", "2.1", "2.3"}));
    }

    // A line cut short by a crash is no point, nor is one the map cannot hold; an x
    // line without its y partner ends the map.
    void readingTakesOnlyWholePointsOnTheMap_data() {
        QTest::addColumn<QByteArray>("xs");
        QTest::addColumn<QByteArray>("ys");
        QTest::addColumn<QString>("points");
        QTest::addColumn<bool>("complete");
        // Each file uses CRLF line ends; a final line without one counts as cut short.
        QTest::newRow("whole") << QByteArray("300\r\n310\r\n") << QByteArray("2\r\n2.1\r\n") << "300/2 310/2.1"
                               << true;
        // A cut-short last x line is skipped without marking the map incomplete.
        QTest::newRow("the x file's last line cut short")
            << QByteArray("300\r\n31") << QByteArray("2\r\n2.1\r\n") << "300/2" << true;
        QTest::newRow("the y file's last line cut short")
            << QByteArray("300\r\n310\r\n") << QByteArray("2\r\n2.") << "300/2" << false;
        // A surplus y line with no x line is ignored and the map stays complete.
        QTest::newRow("a y line ahead of its x line")
            << QByteArray("300\r\n") << QByteArray("2\r\n2.1\r\n") << "300/2" << true;
        // Pairs read 99999/2, -1/2, 300/-0.01, 99.9/2, 1610/25, 1611/2, 400/25.01 and 100/0. Only
        // 1610/25 and 100/0 survive, which bears out MAP 100–1610 and time 0–25 ms, both ends
        // inclusive.
        QTest::newRow("points the map cannot hold")
            << QByteArray("99999\r\n-1\r\n300\r\n99.9\r\n1610\r\n1611\r\n400\r\n100\r\n")
            << QByteArray("2\r\n2\r\n-0.01\r\n2\r\n25\r\n2\r\n25.01\r\n0\r\n") << "1610/25 100/0" << true;
    }
    void readingTakesOnlyWholePointsOnTheMap() {
        QFETCH(QByteArray, xs);
        QFETCH(QByteArray, ys);
        TempRoot root(false);
        writeBytes(root, "petx.txt", xs);
        writeBytes(root, "pety.txt", ys);
        const MapPairs read = MapPointFiles::currentPetrol();
        QTEST(pointsText(read.points), "points");
        QTEST(read.complete, "complete");
    }

    // A point after a line cut short by a crash starts a line of its own.
    void openingCutsALineLeftShort() {
        TempRoot root(false);
        writeBytes(root, "petx.txt", "300\r\n31");
        writeBytes(root, "pety.txt", "2\r\n2.1\r\n");
        MapPointFiles files;
        QVERIFY(files.openForRecording());
        QVERIFY(files.appendPetrol({320, 2.2}));
        QCOMPARE(pointsText(MapPointFiles::currentPetrol().points), "300/2 320/2.2");
        // The partial "31" is gone and 320 stands on a line of its own, so opening drops a
        // cut-short x line before any append.
        QCOMPARE(linesOf(root, "petx.txt"), (QStringList{"300", "320"}));
    }

    // A full or read-only disk: the point goes into neither file, the files close and
    // take no more points, and the fault names the file and why.
    void aRefusedWriteEndsTheRecording_data() {
        // failingWrite counts only Write steps in one append. The rows show the first write goes
        // to pety.txt and the second to petx.txt.
        QTest::addColumn<int>("failingWrite");  // 0: the file is marked read-only at the opening
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("why");
        QTest::newRow("disk full at the y line") << 1 << ENOSPC << "pety.txt" << int(platform::WriteError::DiskFull);
        QTest::newRow("disk full at the x line") << 2 << ENOSPC << "petx.txt" << int(platform::WriteError::DiskFull);
        QTest::newRow("read-only disk") << 1 << EROFS << "pety.txt" << int(platform::WriteError::ReadOnly);
        QTest::newRow("a read-only map file") << 0 << 0 << "petx.txt" << int(platform::WriteError::ReadOnly);
    }
    void aRefusedWriteEndsTheRecording() {
        QFETCH(int, failingWrite);
        QFETCH(int, error);
        QFETCH(QString, file);
        TempRoot root(false);
        writeLines(root, "petx.txt", {"300"});
        writeLines(root, "pety.txt", {"2"});
        MapPointFiles files;
        if (failingWrite == 0) {
            // With petx.txt readable by its owner only, opening fails, and the fault names
            // petx.txt as ReadOnly.
            QFile::setPermissions(root.systemFile("petx.txt"), QFileDevice::ReadOwner);
            QVERIFY(!files.openForRecording());
        } else {
            QVERIFY(files.openForRecording());
            int writes = 0;
            // The fault hook returns the chosen errno at the failingWrite-th Write step and 0 at
            // every other step.
            platform::setWriteFault([&](platform::WriteStep step) {
                return step == platform::WriteStep::Write && ++writes == failingWrite ? error : 0;
            });
            QVERIFY(!files.appendPetrol({350, 2.5}));
            // The hook is reset before the checks, so the later appends and reads run without a
            // planted fault.
            platform::setWriteFault({});
        }
        QVERIFY(!files.isOpen());
        QVERIFY(!files.appendPetrol({360, 2.6}));
        QVERIFY(files.fault());
        QCOMPARE(files.fault()->file, root.systemFile(file));
        QTEST(int(files.fault()->why), "why");
        // The current map still holds only its planted pair; neither file shows 350 after the
        // refusal.
        QCOMPARE(pointsText(MapPointFiles::currentPetrol().points), "300/2");
        QCOMPARE(linesOf(root, "petx.txt"), QStringList{"300"});
    }

    void leavingRotatesOnlyWhenPetrolPointsWereAdded_data() {
        // The actions run in order. Leaving rotates only when a petrol point was added after the
        // last delete: "pd" keeps the old previous map, while "pdp" replaces it.
        QTest::addColumn<QString>("actions");  // p petrol point, g gas point, d delete maps, l load previous
        QTest::addColumn<bool>("rotated");
        QTest::addColumn<QString>("previous");
        const QString old = "200/1 210/1.1";
        QTest::newRow("nothing recorded") << "" << false << old;
        QTest::newRow("gas points only") << "g" << false << old;
        QTest::newRow("a petrol point") << "gp" << true << "350/2.5";
        QTest::newRow("recorded, then the maps deleted") << "pd" << false << old;
        QTest::newRow("deleted, then recorded") << "pdp" << true << "350/2.5";
        // After loadPrevious the current map holds the old pairs, so the new previous map is the
        // old one plus 350/2.5.
        QTest::newRow("the previous map loaded and added to") << "lp" << true << old + " 350/2.5";
    }
    void leavingRotatesOnlyWhenPetrolPointsWereAdded() {
        QFETCH(QString, actions);
        TempRoot root(false);
        writeLines(root, "petex.txt", {"200", "210"});
        writeLines(root, "petey.txt", {"1", "1.1"});
        MapPointFiles files;
        QVERIFY(files.openForRecording());
        for (const QChar action : actions) {
            if (action == 'p')
                QVERIFY(files.appendPetrol({350, 2.5}));
            else if (action == 'g')
                QVERIFY(files.appendGas({360, 2.6}));
            else if (action == 'd')
                files.deleteMaps();
            else if (action == 'l')
                QVERIFY(files.loadPrevious().complete);
        }
        files.leave();
        QVERIFY(!files.isOpen());
        // A rotated current map is gone; the next visit starts an empty one.
        QFETCH(bool, rotated);
        // A rotation moves petx.txt away; without a rotation it stays.
        QCOMPARE(QFile::exists(root.systemFile("petx.txt")), !rotated);
        QFETCH(QString, previous);
        const QStringList xs = linesOf(root, "petex.txt");
        const QStringList ys = linesOf(root, "petey.txt");
        QStringList pairs;
        // Pairs are joined up to the shorter file; the length check that follows catches any
        // mismatch.
        for (qsizetype n = 0; n < xs.size() && n < ys.size(); ++n)
            pairs << xs[n] + '/' + ys[n];
        QCOMPARE(pairs.join(' '), previous);
        QCOMPARE(xs.size(), ys.size());
    }

    void loadingThePreviousMap_data() {
        QTest::addColumn<QStringList>("xs");  // "(none)": no file
        QTest::addColumn<QStringList>("ys");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("current");
        // loadPrevious adds the previous pairs after the current map's point, giving "300/2 200/1
        // 210/1.1".
        QTest::newRow("whole") << QStringList{"200", "210"} << QStringList{"1", "1.1"} << true
                               << "300/2 200/1 210/1.1";
        QTest::newRow("no previous map") << QStringList{"(none)"} << QStringList{"(none)"} << false
                                         << "300/2";
        QTest::newRow("empty") << QStringList{} << QStringList{} << false << "300/2";
        // Loading stops when the y file runs out: 220 has no partner, so the map is incomplete but
        // keeps the two pairs before it.
        QTest::newRow("a shorter y file keeps what came before")
            << QStringList{"200", "210", "220"} << QStringList{"1", "1.1"} << false << "300/2 200/1 210/1.1";
        // The non-numeric "x" ends loading after 200/1 and marks the map incomplete.
        QTest::newRow("a line that is no number")
            << QStringList{"200", "x"} << QStringList{"1", "1.1"} << false << "300/2 200/1";
    }
    void loadingThePreviousMap() {
        QFETCH(QStringList, xs);
        QFETCH(QStringList, ys);
        TempRoot root(false);
        // The "(none)" row writes no previous files at all; the "empty" row writes empty ones.
        if (xs != QStringList{"(none)"}) {
            writeLines(root, "petex.txt", xs);
            writeLines(root, "petey.txt", ys);
        }
        MapPointFiles files;
        QVERIFY(files.openForRecording());
        QVERIFY(files.appendPetrol({300, 2}));
        QTEST(files.loadPrevious().complete, "complete");
        QTEST(pointsText(MapPointFiles::currentPetrol().points), "current");
    }

    void deletingTheMaps() {
        TempRoot root(false);
        MapPointFiles files;
        QVERIFY(files.openForRecording());
        QVERIFY(files.appendPetrol({300, 2}));
        QVERIFY(files.appendGas({310, 2.2}));

        // deleteGasMap empties the gas files, returns the petrol pairs and leaves the files open
        // for recording.
        const MapPairs petrol = files.deleteGasMap();
        QCOMPARE(pointsText(petrol.points), "300/2");
        QCOMPARE(linesOf(root, "gasx.txt"), QStringList{});
        QVERIFY(files.appendGas({320, 2.3}));  // recording goes on
        QVERIFY(files.appendPetrol({330, 2.4}));
        QCOMPARE(pointsText(MapPointFiles::currentPetrol().points), "300/2 330/2.4");

        // deleteMaps empties both maps but keeps the files open, so the next petrol point becomes
        // the map's first.
        files.deleteMaps();
        QVERIFY(files.isOpen());
        QCOMPARE(linesOf(root, "petx.txt"), QStringList{});
        QCOMPARE(linesOf(root, "gasy.txt"), QStringList{});
        QVERIFY(files.appendPetrol({340, 2.5}));
        QCOMPARE(pointsText(MapPointFiles::currentPetrol().points), "340/2.5");
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestRoadCalibration)
#include "test_roadcalibration.moc"
