/*
 * Exercises the manual calibration page's arithmetic and the job 26 comparison ring with no window
 * or link. Most cases build an EcuBlocks through readBlocks, open a ManualCalibration on it, move
 * a slider, then check the pair left in force, the reference fields, the percentage texts and the
 * writes queued for the ECU. The page keeps its own reference from its first accepted opening, so
 * percentages compare with that opening, not with the reference fields an offset move overwrites.
 * Queued writes are read by draining them through writesText, so each check consumes what it
 * reads. The comparison cases feed ManualComparison frame by frame and read its averages,
 * reference and error percentages.
 */
#include "calibration/manualcalibration.h"
#include "calibration/loadmodel.h"
#include "calibration/manualcomparison.h"
#include "settings/ecublocks.h"
#include <QTest>

namespace {
// Blocks as a read leaves them: the pair in force and the reference pair.
EcuBlocks readBlocks(bool semi, float k0, float c0, float t0) {
    // Reference and in-force fields start equal, so any difference a test sees comes from the
    // page's own moves.
    EcuBlocks b;
    b.SemiEcu = semi;
    b.RefMultiplier = b.GasMultiplier = k0;
    b.RefOffset = b.GasOffset = c0;
    b.RefPetrolTime = t0;
    return b;
}

QString writesText(PendingGasWrites &writes) {
    QStringList parts;
    // Drains the queue until takeNext returns empty, so a second call on the same queue gives an
    // empty string; entries print in queue order, M for multiplier and O for offset.
    while (const auto w = writes.takeNext())
        parts << (w->kind == GasWrite::Multiplier ? "M" : "O") + QString::number(w->value);
    return parts.join(' ');
}
}  // namespace

// The manual calibration page's computations: the sliders, the offset that keeps the gas
// time at the reference point, the percentages, the queued writes and the typed
// reference petrol time; and the live comparison of job 26.
class TestManualCalibration : public QObject {
    Q_OBJECT
private slots:
    void openingChecksThePairBeforeAnythingIsSent_data() {
        QTest::addColumn<bool>("semi");
        QTest::addColumn<float>("multiplier");
        QTest::addColumn<float>("offset");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("multiplierSlider");
        QTest::addColumn<int>("offsetSlider");
        // Sliders show the value times 100: 1.25 and -0.5 give 125 and -50.
        QTest::newRow("usual pair") << false << 1.25f << -0.5f << true << 125 << -50;
        // Both range ends are inclusive: multiplier 3.95 and offset 6.0 still open, while 0.05,
        // 3.96 and -6.01 in the rows below do not.
        QTest::newRow("range ends") << false << 3.95f << 6.0f << true << 395 << 600;
        QTest::newRow("multiplier 0.05") << false << 0.05f << 1.0f << false << 0 << 0;
        QTest::newRow("multiplier 3.96") << false << 3.96f << 1.0f << false << 0 << 0;
        QTest::newRow("offset -6.01") << false << 1.0f << -6.01f << false << 0 << 0;
        // A semi ECU adds its own limits: multiplier at least 1 and offset not negative.
        QTest::newRow("semi multiplier 1") << true << 1.0f << 0.0f << true << 100 << 0;
        QTest::newRow("semi multiplier 0.99") << true << 0.99f << 1.0f << false << 0 << 0;
        QTest::newRow("semi offset negative") << true << 1.2f << -0.01f << false << 0 << 0;
    }
    void openingChecksThePairBeforeAnythingIsSent() {
        QFETCH(bool, semi);
        QFETCH(float, multiplier);
        QFETCH(float, offset);
        EcuBlocks blocks = readBlocks(semi, multiplier, offset, 3.0f);
        ManualCalibration page;
        const auto sliders = page.open(blocks);
        QTEST(sliders.has_value(), "opens");
        if (sliders) {
            QTEST(sliders->multiplier, "multiplierSlider");
            QTEST(sliders->offset, "offsetSlider");
        }
        // Neither an accepted nor a refused opening queues a write.
        QVERIFY(page.writes().empty());
    }

    void aRefusedOpeningTakesNoReferences() {
        EcuBlocks blocks = readBlocks(false, 0.05f, 1.0f, 3.0f);
        ManualCalibration page;
        // The refused 0.05 multiplier must not become the percentage reference; the next good
        // opening at 1.0 then reads 0 %.
        QVERIFY(!page.open(blocks));
        blocks.GasMultiplier = blocks.RefMultiplier = 1.0f;
        QVERIFY(page.open(blocks));
        // The first good opening is the one the percentages count from.
        QCOMPARE(page.multiplierPercentText(blocks), "0");
        QCOMPARE(page.gasTimePercentText(GasModel::Subtractive), "0");
    }

    void multiplierMoveKeepsTheGasTimeAtTheReference_data() {
        QTest::addColumn<bool>("semi");
        QTest::addColumn<float>("petrolTime");  // T0; K0 = 1.00, C0 = 1.00 ms
        QTest::addColumn<int>("slider");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<float>("multiplier");
        QTest::addColumn<float>("offset");
        // Subtractive gas time (T0 − C)·K: the reference is (3 − 1)·1 = 2 ms; at K = 1.2, solving
        // (3 − C)·1.2 = 2 gives C = 1.333, kept to two decimals as 1.33.
        QTest::newRow("1.2 gives 1.33") << false << 3.0f << 120 << false << 1.2f << 1.33f;
        // (3 − C)·0.6 = 2 would need C ≈ −0.33, so the move is refused and the pair stays 1, 1.
        QTest::newRow("0.6 would need a negative offset") << false << 3.0f << 60 << true << 1.0f << 1.0f;
        // T0 = 20 gives a 19 ms reference; at 3.95 the offset would be about 15.2, beyond 6.
        QTest::newRow("above 6 ms refused") << false << 20.0f << 395 << true << 1.0f << 1.0f;
        // Slider 400 is taken as 3.95: (3 − C)·3.95 = 2 gives C ≈ 2.494, kept as 2.49.
        QTest::newRow("beyond the slider clamps to 3.95") << false << 3.0f << 400 << false << 3.95f << 2.49f;
        // Additive gas time (T0 + C)·K: the reference is 4 ms, and (3 + C)·1.25 = 4 gives C = 0.2.
        QTest::newRow("additive 1.25 gives 0.2") << true << 3.0f << 125 << false << 1.25f << 0.2f;
        // (3 + C)·3.95 = 4 would need C ≈ −1.99, a negative offset that a semi ECU refuses.
        QTest::newRow("additive 3.95 refused") << true << 3.0f << 395 << true << 1.0f << 1.0f;
    }
    void multiplierMoveKeepsTheGasTimeAtTheReference() {
        QFETCH(bool, semi);
        QFETCH(float, petrolTime);
        QFETCH(int, slider);
        QFETCH(float, multiplier);
        QFETCH(float, offset);
        EcuBlocks blocks = readBlocks(semi, 1.0f, 1.0f, petrolTime);
        ManualCalibration page;
        QVERIFY(page.open(blocks));
        const MultiplierMove move = page.moveMultiplier(blocks, slider);
        // Even a refused move queues a write: the refused rows expect M1 O1, the unchanged pair.
        QTEST(move.refused, "refused");
        // On refusal the blocks keep 1, 1 and the sliders show that pair again.
        QCOMPARE(blocks.GasMultiplier, multiplier);
        QCOMPARE(blocks.GasOffset, offset);
        QCOMPARE(move.sliders.multiplier, qRound(multiplier * 100));
        QCOMPARE(move.sliders.offset, qRound(offset * 100));
        // The reference pair stays; the pair goes out, multiplier first.
        QCOMPARE(blocks.RefMultiplier, 1.0f);
        QCOMPARE(writesText(page.writes()),
                 QString("M%1 O%2").arg(double(multiplier)).arg(double(offset)));
    }

    void gasTimeStaysAtTheReferencePoint() {
        EcuBlocks blocks = readBlocks(false, 1.0f, 1.0f, 3.0f);
        ManualCalibration page;
        QVERIFY(page.open(blocks));
        page.moveMultiplier(blocks, 120);
        // The stored offset is the rounded 1.33, so the gas time is (3 − 1.33)·1.2 = 2.004 ms
        // rather than exactly 2.
        QCOMPARE(float(gasTime(3.0, blocks.GasOffset, blocks.GasMultiplier, GasModel::Subtractive)), 2.004f);
    }

    void percentTexts_data() {
        QTest::addColumn<bool>("semi");
        QTest::addColumn<int>("offsetSlider");
        QTest::addColumn<QString>("gasTimeText");
        // K0 = 1, C0 = 1, T0 = 3: the gas time at the reference is 2 ms (4 ms additive).
        QTest::newRow("10 % richer, subtractive") << false << 80 << "10";
        // (3 + 1.4)·1 = 4.4 ms against 4 ms is 10 % more gas time, yet the additive text shows it
        // negated.
        QTest::newRow("10 % richer, additive reads negative") << true << 140 << "-10";
        QTest::newRow("no change, additive") << true << 100 << "0";
    }
    void percentTexts() {
        QFETCH(bool, semi);
        QFETCH(int, offsetSlider);
        EcuBlocks blocks = readBlocks(semi, 1.0f, 1.0f, 3.0f);
        ManualCalibration page;
        QVERIFY(page.open(blocks));
        page.moveOffset(blocks, offsetSlider);
        QTEST(page.gasTimePercentText(gasModelOf(semi)), "gasTimeText");
        // The offset move made the pair in force the reference pair.
        QCOMPARE(blocks.RefOffset, offsetSlider / 100.0f);
        QCOMPARE(blocks.RefMultiplier, 1.0f);
    }

    void percentsCountFromTheFirstOpening() {
        EcuBlocks blocks = readBlocks(false, 1.0f, 1.0f, 3.0f);
        ManualCalibration page;
        QVERIFY(page.open(blocks));
        page.moveMultiplier(blocks, 120);
        // 1.2 against the opening's 1.0: 20 %.
        QCOMPARE(page.multiplierPercentText(blocks), "20");
        // A later visit keeps counting from the first one.
        QVERIFY(page.open(blocks));
        // Counted against the first opening's 1.0, not the 1.2 in force at the second opening: 25
        // rather than about 4.
        page.moveMultiplier(blocks, 125);
        QCOMPARE(page.multiplierPercentText(blocks), "25");
    }

    void percentChange_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("reference");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<QString>("text");
        // 205 against 200 is 2.5 %, rounded half to even to 2; 207 gives 3.5 %, rounded to 4.
        QTest::newRow("a half goes to even, down") << 205.0 << 200.0 << false << "2";
        QTest::newRow("a half goes to even, up") << 207.0 << 200.0 << false << "4";
        // Rounding comes first, then the sign flips: 3.5 becomes 4, then -4.
        QTest::newRow("rounded before it is turned") << 207.0 << 200.0 << true << "-4";
        // Turning a zero change must not print -0.
        QTest::newRow("no change turned is 0") << 2.0 << 2.0 << true << "0";
        // A zero reference cannot be divided by, so the text is an en dash.
        QTest::newRow("zero reference") << 2.0 << 0.0 << false << "–";
    }
    void percentChange() {
        QFETCH(double, value);
        QFETCH(double, reference);
        QFETCH(bool, turned);
        QTEST(percentChangeText(value, reference, turned), "text");
    }

    void aZeroReferenceShowsADashAndTheRunGoesOn() {
        // A reference pair whose gas time is 0 at the reference petrol time.
        EcuBlocks blocks = readBlocks(false, 1.0f, 3.0f, 3.0f);
        blocks.GasOffset = 1.0f;
        ManualCalibration page;
        QVERIFY(page.open(blocks));
        QCOMPARE(page.gasTimePercentText(GasModel::Subtractive), "–");
        // An offset move queues the offset alone: O0.5 with no multiplier.
        page.moveOffset(blocks, 50);
        QCOMPARE(page.gasTimePercentText(GasModel::Subtractive), "–");
        QCOMPARE(writesText(page.writes()), "O0.5");
        // Reopening after a dash reading must still succeed.
        QVERIFY(page.open(blocks));
    }

    void pendingWritesKeepTheLatestOfEach() {
        EcuBlocks blocks = readBlocks(false, 1.0f, 1.0f, 3.0f);
        ManualCalibration page;
        QVERIFY(page.open(blocks));
        // The write timer's first write: the offset to 2 decimals.
        blocks.GasOffset = 1.234f;
        // The first write sends both values, the offset rounded: 1.234 goes out as 1.23.
        page.firstWrite(blocks);
        QCOMPARE(writesText(page.writes()), "M1 O1.23");

        // An offset change while the multiplier still waits: both go, multiplier first.
        page.moveMultiplier(blocks, 120);
        // This offset move makes 1.2, 1.5 the reference pair, so the later multiplier move back to
        // 120 lands on offset 1.5 again.
        page.moveOffset(blocks, 150);
        QCOMPARE(writesText(page.writes()), "M1.2 O1.5");

        // A second move before the frame came: only the latest goes.
        page.moveMultiplier(blocks, 110);
        // The second multiplier move replaces the first, and its recomputed offset replaces the
        // one computed for 110.
        page.moveMultiplier(blocks, 120);
        QCOMPARE(writesText(page.writes()), "M1.2 O1.5");
        page.moveOffset(blocks, 140);
        page.moveOffset(blocks, 145);
        // Offset moves queue only the offset, and the later one replaces the earlier.
        QCOMPARE(writesText(page.writes()), "O1.45");

        // One frame took the multiplier; a new offset replaces the one still waiting.
        page.moveMultiplier(blocks, 130);
        // takeNext hands out the multiplier first, leaving the offset for the next frame.
        QCOMPARE(page.writes().takeNext()->kind, GasWrite::Multiplier);
        page.moveOffset(blocks, 160);
        QCOMPARE(writesText(page.writes()), "O1.6");

        // A visit left before its writes went: the next visit starts without them.
        page.moveOffset(blocks, 170);
        // Opening discards whatever a previous visit left queued.
        QVERIFY(page.open(blocks));
        QVERIFY(page.writes().empty());
    }

    void referencePetrolTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");  // 9 when the old value stays
        QTest::newRow("point") << "3.5" << 3.5f;
        QTest::newRow("comma") << "3,5" << 3.5f;
        QTest::newRow("two digits before the point") << "12.5" << 12.5f;
        QTest::newRow("whole") << "4" << 4.0f;
        QTest::newRow("zero") << "0" << 0.0f;
        // The largest accepted value; 32.768, one step past it, is refused.
        QTest::newRow("word's top") << "32.7675" << 32.7675f;
        QTest::newRow("beyond the word") << "32.768" << 9.0f;
        QTest::newRow("negative") << "-1" << 9.0f;
        QTest::newRow("empty") << "" << 9.0f;
        // Trailing text refuses the whole entry rather than reading it as 3.5.
        QTest::newRow("letters") << "3,5 ms" << 9.0f;
    }
    void referencePetrolTime() {
        QFETCH(QString, text);
        QFETCH(float, value);
        EcuBlocks blocks;
        blocks.RefPetrolTime = 9.0f;
        // The return value is true exactly when the text was accepted and the old 9 replaced.
        QCOMPARE(setReferencePetrolTime(blocks, text), value != 9.0f);
        QCOMPARE(blocks.RefPetrolTime, value);
    }

    // Job 26 ------------------------------------------------------------------------------
    void comparisonOnGasAgainstThePetrolReference_data() {
        QTest::addColumn<bool>("semiFullGroup");
        QTest::addColumn<int>("timeError");
        QTest::addColumn<int>("mapError");
        // Reference 2.00 ms at 350 mbar, 0.004 ms/mbar; on gas 2.20 ms at 360 mbar.
        QTest::newRow("petrol line: expected 2.04") << false << 8 << 3;
        // With the semi full group the expected time is the 2.00 ms reference itself: (2.20 −
        // 2.00)/2.00 = 10 %.
        QTest::newRow("semi full group: expected the reference") << true << 10 << 3;
    }
    void comparisonOnGasAgainstThePetrolReference() {
        QFETCH(bool, semiFullGroup);
        // The fields are the slope in ms per mbar, the semi full group flag and the switched bank
        // flag.
        const ManualComparisonInputs in{0.004f, semiFullGroup, false};
        ManualComparison ring;
        for (int i = 0; i < 20; ++i) {
            // Petrol frames set the reference from their running average; 20 equal frames leave
            // 2.0 ms at 350 mbar.
            const auto frame = ring.add(350, 2.0f, true, in);
            QVERIFY(frame.petrolState);
            QVERIFY(!frame.ManualTimeError);
        }
        QCOMPARE(ring.ManualRefPetrolTime, 2.0f);
        QCOMPARE(ring.ManualRefMap, 350.0f);
        ManualComparisonFrame frame;
        for (int i = 0; i < 20; ++i)
            frame = ring.add(360, 2.2f, false, in);
        // Twenty gas frames fill the ring, so the average holds gas frames only.
        QCOMPARE(frame.AvgPetrolTime, 2.2f);
        QCOMPARE(frame.AvgMap, 360.0f);
        QCOMPARE(ring.ManualRefPetrolTime, 2.0f);  // kept while on gas
        QTEST(frame.ManualTimeError.value_or(-99), "timeError");
        QTEST(frame.ManualMapError.value_or(-99), "mapError");
    }

    void theRingStartsEmptyOnEveryVisit() {
        const ManualComparisonInputs in{0.004f, false, false};
        ManualComparison ring;
        // The ring holds 20 frames: the first 19 leave it incomplete and the 20th completes it.
        for (int i = 0; i < 19; ++i)
            QVERIFY(!ring.add(500, 3.0f, true, in).ringCompleted);
        QVERIFY(ring.add(500, 3.0f, true, in).ringCompleted);
        // reset empties the ring, so the averages restart from the next frame.
        ring.reset();
        // The first frame of the new visit averages itself alone.
        auto frame = ring.add(300, 1.5f, true, in);
        QCOMPARE(frame.AvgMap, 300.0f);
        QCOMPARE(frame.AvgPetrolTime, 1.5f);
        frame = ring.add(310, 1.6f, true, in);
        // Averaged over the frames so far: (300 + 310)/2 = 305 and (1.5 + 1.6)/2 = 1.55.
        QCOMPARE(frame.AvgMap, 305.0f);
        QCOMPARE(frame.AvgPetrolTime, 1.55f);
        // Frames 3 to 19 after the reset leave the ring incomplete; the 20th completes it again.
        for (int i = 2; i < 19; ++i)
            QVERIFY(!ring.add(310, 1.6f, true, in).ringCompleted);
        QVERIFY(ring.add(310, 1.6f, true, in).ringCompleted);
    }

    void comparisonWithoutAReference() {
        // On gas before any petrol frame, with no petrol line: nothing to divide by.
        ManualComparison ring;
        // With slope 0 and no reference there is no expected time, so both errors stay empty.
        const auto frame = ring.add(350, 2.0f, false, {0.0f, false, false});
        QVERIFY(!frame.petrolState);
        QVERIFY(!frame.ManualTimeError);
        QVERIFY(!frame.ManualMapError);
    }

    void aSwitchedBankIsGasState() {
        ManualComparison ring;
        // The petrol flag is set, but the switched bank makes this a gas frame, so no reference is
        // taken and ManualRefMap stays 0.
        const auto frame = ring.add(350, 2.0f, true, {0.004f, false, true});
        QVERIFY(!frame.petrolState);
        QCOMPARE(ring.ManualRefMap, 0.0f);
    }

    // The verdict: the same texts as the automatic page for the same meaning, although
    // the manual error counts the other way.
    void manualVerdict_data() {
        QTest::addColumn<int>("error");  // -99: no reading
        QTest::addColumn<int>("text");
        QTest::newRow("measured 5 % above expected") << 5 << 25;
        // 4 is the band width passed below: errors of ±4 fall inside and read 27, ±5 fall outside.
        QTest::newRow("band's upper end") << 4 << 27;
        QTest::newRow("band's lower end") << -4 << 27;
        QTest::newRow("measured 5 % below expected") << -5 << 26;
        QTest::newRow("no reading") << -99 << -1;
    }
    void manualVerdict() {
        QFETCH(int, error);
        // An empty optional gives a band whose text index is -1.
        const auto band = manualTimeBand(error == -99 ? std::nullopt : std::optional(error), 4);
        QTEST(deviationTextIndex(band), "text");
    }
};

QTEST_MAIN(TestManualCalibration)
#include "test_manualcalibration.moc"
