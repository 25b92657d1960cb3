/*
 * Tests the switching queue. switchStep maps a job number to a step holding a three-byte command
 * and flags for which buttons it enables and whether it clears the bank boxes. SwitchQueue keeps
 * posted jobs and hands them out in posting order through take(), and refuses jobs that have no
 * switching step. drain calls take until it gives nothing, so its list is the order the commands
 * go out in.
 */
#include "calibration/switchqueue.h"
#include <QTest>

namespace {

// Writes the three command bytes as upper-case two-digit hex with spaces, so bytes 0x21 0x21 0x02
// read "21 21 02".
QString hex(const Command &c) {
    return QStringLiteral("%1 %2 %3")
        .arg(c[0], 2, 16, QLatin1Char('0'))
        .arg(c[1], 2, 16, QLatin1Char('0'))
        .arg(c[2], 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Sends what waits, one step per frame, until the queue is empty.
QStringList drain(SwitchQueue &queue) {
    QStringList sent;
    while (const auto step = queue.take())
        sent.append(hex(step->command));
    return sent;
}

}  // namespace

class TestSwitchQueue : public QObject {
    Q_OBJECT
private slots:
    void steps_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("fuelButtons");
        QTest::addColumn<bool>("roadButtonAndBoxes");
        // Only the two fuel jobs enable the fuel buttons, and only the panel-close jobs 229 and
        // 231 enable the road button and clear the bank boxes.
        QTest::newRow("to gas") << 30 << "16 16 01" << true << false;
        QTest::newRow("to petrol") << 28 << "16 16 0F" << true << false;
        QTest::newRow("pair 1-4 to gas") << 130 << "21 21 02" << false << false;
        QTest::newRow("pair 1-4 back") << 128 << "21 21 14" << false << false;
        QTest::newRow("pair 2-3 to gas") << 230 << "21 21 01" << false << false;
        QTest::newRow("pair 2-3 back") << 228 << "21 21 15" << false << false;
        QTest::newRow("panel close, first") << 229 << "21 21 14" << false << true;
        QTest::newRow("panel close, second") << 231 << "21 21 15" << false << true;
    }
    void steps() {
        QFETCH(int, job);
        QFETCH(QString, sent);
        QFETCH(bool, fuelButtons);
        QFETCH(bool, roadButtonAndBoxes);
        const auto step = switchStep(job);
        QVERIFY(step);
        QCOMPARE(step->job, job);
        QCOMPARE(hex(step->command), sent);
        QCOMPARE(step->enablesFuelButtons, fuelButtons);
        QCOMPARE(step->enablesRoadFuelButton, roadButtonAndBoxes);
        QCOMPARE(step->clearsBankBoxes, roadButtonAndBoxes);
    }

    // Two actions before the first is sent: both go out once, in order, and nothing is
    // left to repeat.
    void secondActionBeforeTheFirstIsSent() {
        SwitchQueue queue;
        // post returns true only for a job that switchStep knows.
        QVERIFY(queue.post(130));
        QVERIFY(queue.post(230));
        QVERIFY(!queue.empty());
        QCOMPARE(drain(queue), (QStringList{"21 21 02", "21 21 01"}));
        QVERIFY(queue.empty());
        QVERIFY(!queue.take());
    }

    // The panel's close after both boxes were ticked: the two selects, then both restores.
    void panelCloseAfterBothBoxes() {
        SwitchQueue queue;
        for (int job : {130, 230, 229, 231})
            queue.post(job);
        QCOMPARE(drain(queue), (QStringList{"21 21 02", "21 21 01", "21 21 14", "21 21 15"}));
    }

    void onlySwitchingJobsQueue() {
        SwitchQueue queue;
        // Jobs with no switching step are refused and leave the queue empty, and clear drops a job
        // already posted.
        for (int job : {0, 26, 111, 13, 127})
            QVERIFY(!queue.post(job));
        QVERIFY(queue.empty());
        queue.post(28);
        queue.clear();
        QVERIFY(queue.empty());
    }
};

QTEST_APPLESS_MAIN(TestSwitchQueue)
#include "test_switchqueue.moc"
