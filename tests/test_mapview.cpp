/*
 * Exercises MapEditor, which opens a working copy of the gas pair (MapSlope, MapOffset) from
 * EcuBlocks and moves it with slope and offset arrows. It also redraws recorded points against
 * that pair and writes the pair back with takeInto. Each test calls open first, then presses
 * arrows, then reads the result. The GasModel handed to each call, chosen from SemiEcu by
 * gasModelOf, picks the subtractive or the additive formula.
 */
#include "calibration/mapview.h"
#include "calibration/roadrecording.h"
#include "settings/ecublocks.h"
#include <QTest>

namespace {
EcuBlocks pairInForce(bool semi, float multiplier, float offset, float pivot) {
    EcuBlocks b;
    b.SemiEcu = semi;
    b.GasMultiplier = multiplier;
    b.GasOffset = offset;
    b.RefPetrolTime = pivot;
    return b;
}
}  // namespace

// The map view's arrows, its redraw and the pair it leaves behind.
class TestMapView : public QObject {
    Q_OBJECT
private slots:
    void arrows_data() {
        QTest::addColumn<bool>("semi");
        QTest::addColumn<float>("slope");
        QTest::addColumn<float>("offset");
        QTest::addColumn<QString>("arrow");  // "slope" Command45, "offset" Command47
        QTest::addColumn<int>("element");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<float>("newSlope");
        QTest::addColumn<float>("newOffset");
        // Pivot 3.0 ms throughout.
        QTest::newRow("1.00/0.50 raised: 1.01/0.5247") << false << 1.0f << 0.5f << "slope" << 1 << true
                                                     << 1.01f << 0.5247525f;
        // The offset follows the slope so that the gas time at the pivot stays put; in the
        // subtractive model that time is m × (3.0 − offset): 1.00 × 2.5 = 1.01 × (3.0 − 0.5247525)
        // = 0.99 × (3.0 − 0.4747475).
        QTest::newRow("1.00/0.50 lowered") << false << 1.0f << 0.5f << "slope" << 0 << true << 0.99f
                                           << 0.4747475f;
        // The additive model keeps m × (3.0 + offset) instead: 1.00 × 3.5 = 1.01 × 3.4653465.
        QTest::newRow("additive 1.00/0.50 raised") << true << 1.0f << 0.5f << "slope" << 1 << true << 1.01f
                                                   << 0.4653465f;
        // At an end of the slope's range a press is still taken but leaves the pair as it was. In
        // the additive model, lowering already stops at 1.01.
        QTest::newRow("3.94 stays when raised") << false << 3.94f << 0.5f << "slope" << 1 << true << 3.94f
                                                << 0.5f;
        QTest::newRow("0.15 stays when lowered") << false << 0.15f << 0.5f << "slope" << 0 << true << 0.15f
                                                 << 0.5f;
        QTest::newRow("additive: 1.01 stays when lowered") << true << 1.01f << 0.5f << "slope" << 0 << true
                                                           << 1.01f << 0.5f;
        // A slope beyond the range refuses a press outward. A press inward snaps it to the nearest
        // end and moves the offset to keep the pivot: 4.0 × 2.5 = 3.94 × (3.0 − 0.4619289), and
        // 0.05 × 2.5 = 0.15 × (3.0 − 2.1666667).
        QTest::newRow("slope beyond 3.95: not further") << false << 4.0f << 0.5f << "slope" << 1 << false
                                                        << 4.0f << 0.5f;
        QTest::newRow("slope beyond 3.95: back in") << false << 4.0f << 0.5f << "slope" << 0 << true << 3.94f
                                                    << 0.4619289f;
        QTest::newRow("slope below 0.1: back in") << false << 0.05f << 0.5f << "slope" << 1 << true << 0.15f
                                                  << 2.1666667f;
        // Offset arrows step by 0.05 ms, with element 0 raising and element 1 lowering, the
        // reverse of the slope arrows. They do not move the slope to hold the pivot.
        QTest::newRow("offset raised") << false << 1.0f << 0.5f << "offset" << 0 << true << 1.0f << 0.55f;
        QTest::newRow("offset lowered") << false << 1.0f << 0.5f << "offset" << 1 << true << 1.0f << 0.45f;
        // The offset may reach ±6.05 ms but no further; from there, a press inward comes back by
        // one step.
        QTest::newRow("offset 6.00 raised to 6.05") << false << 1.0f << 6.0f << "offset" << 0 << true << 1.0f
                                                    << 6.05f;
        QTest::newRow("offset 6.05: not further") << false << 1.0f << 6.05f << "offset" << 0 << false << 1.0f
                                                  << 6.05f;
        QTest::newRow("offset 6.05: back in") << false << 1.0f << 6.05f << "offset" << 1 << true << 1.0f
                                              << 6.0f;
        QTest::newRow("offset -6.05: not further") << false << 1.0f << -6.05f << "offset" << 1 << false
                                                   << 1.0f << -6.05f;
        QTest::newRow("offset -6.05: back in") << false << 1.0f << -6.05f << "offset" << 0 << true << 1.0f
                                               << -6.0f;
        // An offset press also brings an out-of-range slope back to its end, while the offset
        // changes only by its own step.
        QTest::newRow("offset press clamps the slope") << false << 4.0f << 0.5f << "offset" << 0 << true
                                                       << 3.94f << 0.55f;
    }
    void arrows() {
        QFETCH(bool, semi);
        QFETCH(float, slope);
        QFETCH(float, offset);
        QFETCH(QString, arrow);
        QFETCH(int, element);
        MapEditor editor;
        editor.open(pairInForce(semi, slope, offset, 3.0f));
        const GasModel model = gasModelOf(semi);
        const bool taken = arrow == "slope" ? editor.slopeArrow(element, model) : editor.offsetArrow(element, model);
        QTEST(taken, "taken");
        QTEST(editor.MapSlope, "newSlope");
        QFETCH(float, newOffset);
        QVERIFY2(qAbs(editor.MapOffset - newOffset) < 1e-6f, qPrintable(QString::number(editor.MapOffset, 'g', 9)));
    }

    void offsetArrowsReachTheEndAndComeBack() {
        MapEditor editor;
        editor.open(pairInForce(false, 1.0f, 0.0f, 3.0f));
        int presses = 0;
        while (editor.offsetArrow(0, GasModel::Subtractive))
            QVERIFY(++presses <= 200);
        QCOMPARE(presses, 121);  // 0 .. 6.05 in steps of 0.05
        QVERIFY(qAbs(editor.MapOffset - 6.05f) < 1e-4f);
        QVERIFY(editor.offsetArrow(1, GasModel::Subtractive));
        QVERIFY(qAbs(editor.MapOffset - 6.0f) < 1e-4f);
        // Each counter subtracts one for element 0 and adds one for element 1, whatever that does
        // to the value, so 121 presses up and one down leave −120.
        QCOMPARE(editor.offsetSteps, -120);
    }

    void stepCounters() {
        MapEditor editor;
        editor.open(pairInForce(false, 1.0f, 0.5f, 3.0f));
        editor.slopeArrow(0, GasModel::Subtractive);
        editor.slopeArrow(0, GasModel::Subtractive);
        editor.slopeArrow(1, GasModel::Subtractive);
        editor.offsetArrow(1, GasModel::Subtractive);
        // Two slope presses on element 0 and one on element 1 give −1; one offset press on element
        // 1 gives +1.
        QCOMPARE(editor.slopeSteps, -1);
        QCOMPARE(editor.offsetSteps, 1);
        // A new visit keeps counting.
        editor.open(pairInForce(false, 1.0f, 0.5f, 3.0f));
        // open leaves the counters as they were, so they add up across visits.
        QCOMPARE(editor.slopeSteps, -1);
    }

    void redrawMovesGasPointsByTheFirmwaresModel_data() {
        QTest::addColumn<bool>("semi");
        QTest::addColumn<double>("recorded");
        QTest::addColumn<double>("moved");
        // Pair 1.00/0.50, pivot 3.0 ms, the slope raised once.
        QTest::newRow("subtractive: the pivot stays") << false << 3.0 << 3.0;
        QTest::newRow("additive: the pivot stays") << true << 3.0 << 3.0;
        // Off the pivot, the expected value is the petrol time at which the edited pair gives the
        // gas time the old pair gave: 1.0 × (5.0 − 0.5) = 4.5 = 1.01 × (4.980198 − 0.5247525).
        QTest::newRow("subtractive: 5 ms") << false << 5.0 << 4.980198;
        // The subtractive formula would put it at 4.9208.
        QTest::newRow("additive: 5 ms") << true << 5.0 << 4.980198;
    }
    void redrawMovesGasPointsByTheFirmwaresModel() {
        QFETCH(bool, semi);
        QFETCH(double, recorded);
        QFETCH(double, moved);
        const EcuBlocks blocks = pairInForce(semi, 1.0f, 0.5f, 3.0f);
        MapEditor editor;
        editor.open(blocks);
        QVERIFY(editor.slopeArrow(1, gasModelOf(semi)));
        const double t = editor.movedPetrolTime(recorded, blocks.GasMultiplier, blocks.GasOffset, gasModelOf(semi));
        QVERIFY2(qAbs(t - moved) < 1e-5, qPrintable(QString::number(t, 'g', 9)));
    }

    void drawing() {
        const EcuBlocks blocks = pairInForce(false, 1.0f, 0.5f, 3.0f);
        MapEditor editor;
        editor.open(blocks);
        editor.offsetArrow(0, GasModel::Subtractive);  // the gas line 0.05 ms up
        const MapPairs petrol{{{352.6, 3.25}, {400, 4}}, true};
        const MapPairs gas{{{500, 5}}, true};
        MapDrawing d = editor.drawing(petrol, gas, blocks);
        // Petrol points land on x = mbar / 2 − 50 and y = 500 − 20 × ms, on whole pixels: 352.6
        // mbar gives 126.3, drawn at 126, and 3.25 ms gives 435.
        QCOMPARE(d.petrol, (std::vector<QPointF>{{126, 435}, {150, 420}}));
        QCOMPARE(d.gas.size(), size_t(1));
        QCOMPARE(d.gas[0].x(), 200.0);
        QVERIFY(qAbs(d.gas[0].y() - (500 - 20 * 5.05)) < 1e-4);
        // A broken petrol map draws what it read, and no gas map.
        d = editor.drawing({{{352.6, 3.25}}, false}, gas, blocks);
        QCOMPARE(d.petrol.size(), size_t(1));
        QVERIFY(d.gas.empty());
    }

    void leavingTakesTheEditedPair() {
        EcuBlocks blocks = pairInForce(false, 1.0f, 0.5f, 3.0f);
        blocks.RefMultiplier = 2.0f;
        MapEditor editor;
        editor.open(blocks);
        editor.slopeArrow(1, GasModel::Subtractive);
        // takeInto writes the edited pair over both the pair in force and the reference pair,
        // replacing the RefMultiplier of 2.0, and keeps the pivot time.
        editor.takeInto(blocks);
        QCOMPARE(blocks.GasMultiplier, 1.01f);
        QCOMPARE(blocks.RefMultiplier, 1.01f);
        QCOMPARE(blocks.GasOffset, editor.MapOffset);
        QCOMPARE(blocks.RefOffset, editor.MapOffset);
        QCOMPARE(blocks.RefPetrolTime, 3.0f);
    }
};

QTEST_MAIN(TestMapView)
#include "test_mapview.moc"
