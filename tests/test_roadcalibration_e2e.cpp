#include "calibration/frame13.h"
#include "calibration/mappointfiles.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/timerbank.h"
#include "platform/dialogs.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include "settings/userfilespage.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/picturebox.h"
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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

int lineCount(LinkRig &rig, const QString &name) {
    const auto fields = readFields(rig.root.systemFile(name));
    return fields ? int(fields->size()) : -1;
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
        QCOMPARE(lineCount(rig, "gasx.txt"), 0);

        // Petrol points: MAP 400 mbar, 3.0 ms at x 150, y 440, in light red.
        page.Command35->click();
        QVERIFY2(rig.sim.waitUntil([&] { return lineCount(rig, "petx.txt") >= 3; }, 10000), "petrol points");
        QCOMPARE(readFields(rig.root.systemFile("pety.txt"))->first(), QStringLiteral("3"));
        QCOMPARE(page.road.MapState, 1);
        QCOMPARE(pixel(page.Picture2, 150, 440), colours::LightRed);
        QCOMPARE(page.Picture2->lineShape("Line13(0)").x1(), 150);
        QCOMPARE(page.Picture2->lineShape("Line13(1)").y1(), 440);
        QVERIFY(page.FuelButtonOnPetrol);

        // Gas points after the petrol map.
        rig.ecu().live.fuelState = 0;
        QVERIFY2(rig.sim.waitUntil([&] { return lineCount(rig, "gasx.txt") >= 3; }, 10000), "gas points");
        QCOMPARE(page.road.MapState, 2);
        QVERIFY(!page.FuelButtonOnPetrol);
        QCOMPARE(lineCount(rig, "gasx.txt"), lineCount(rig, "gasy.txt"));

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
        const int petrolPoints = lineCount(rig, "petx.txt");
        page.Command66->click();
        QVERIFY(!page.isVisible());
        QCOMPARE(ctx.blocks.GasMultiplier, 1.01f);
        QCOMPARE(ctx.blocks.GasOffset, page.editor.MapOffset);
        QCOMPARE(ctx.blocks.RefMultiplier, 1.01f);
        QCOMPARE(lineCount(rig, "petex.txt"), petrolPoints);
        QCOMPARE(lineCount(rig, "petey.txt"), petrolPoints);
        QVERIFY(!QFile::exists(rig.root.systemFile("petx.txt")));
        UserFilesPage &files = rig.form->page<UserFilesPage>();
        QVERIFY(files.isVisible());
        QVERIFY(files.Command25->isEnabled());
        QVERIFY(!files.Command26->isEnabled());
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
};

QTEST_MAIN(TestRoadCalibrationE2E)
#include "test_roadcalibration_e2e.moc"
