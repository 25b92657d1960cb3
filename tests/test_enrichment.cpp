/*
 * Tests the enrichment helpers as plain functions with no window. They cover conversion between a
 * percent and the raw table factor, the curve points drawn from the table, and the words the
 * settings occupy in the data block. They also cover the check of the speed limits, the enrichment
 * text decoded from a live frame, and the operating point with its dots on the plot. Each row
 * supplies chosen inputs and compares them with values worked out by hand.
 */
#include "calibration/enrichment.h"
#include "calibration/enrichplot.h"
#include "link/livedecode.h"
#include "settings/ecublocks.h"
#include <QTest>

// The enrichment editor's table, its limits and its live plot.
class TestEnrichment : public QObject {
    Q_OBJECT
private slots:
    void percentAndRaw_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<float>("raw");
        // Raw 32768 is a factor of 1.0, and raw = 32768 × (1 + percent / 100); for +10 % that is
        // 32768 × 1.1 = 36044.8, rounded to 36045.
        QTest::newRow("0 %") << 0 << 32768.0f;
        QTest::newRow("+10 %") << 10 << 36045.0f;  // 36044.8
        QTest::newRow("-50 %") << -50 << 16384.0f;
        QTest::newRow("+50 %") << 50 << 49152.0f;
        QTest::newRow("-25 %") << -25 << 24576.0f;
    }
    void percentAndRaw() {
        QFETCH(int, percent);
        QFETCH(float, raw);
        QCOMPARE(enrichRawOfPercent(percent), raw);
        // The reverse conversion must bring each raw value back to the same whole percent.
        QCOMPARE(enrichPercent(raw), percent);
    }

    void rawStaysWithinTheTable() {
        // Percents of ±60 come back as the table's limits.
        QCOMPARE(enrichRawOfPercent(60), EnrichRawMax);
        QCOMPARE(enrichRawOfPercent(-60), EnrichRawMin);
        // 33587 / 32768 is 1.02499, and the 2.499 % comes back as the whole 2.
        QCOMPARE(enrichPercent(33587), 2);  // 2.499 %
    }

    void curve() {
        std::array<float, EnrichEntries> table;
        // Every entry is at 32768, a factor of 1.0, so untouched points sit at y 52.
        table.fill(32768);
        table[1] = 49152;  // 1.5
        table[2] = 16384;  // 0.5: y 102, kept at 100
        table[3] = 52000;  // 1.59: y -7, kept at 0
        const auto points = enrichCurve(table);
        // Point i is at x 10 + 36 i and at y 52 − 100 × (factor − 1), with the factor being raw /
        // 32768: 1.5 gives y 2, and point 25 lands at x 910.
        QCOMPARE(points[0], QPoint(10, 52));
        QCOMPARE(points[1], QPoint(46, 2));
        QCOMPARE(points[2], QPoint(82, 100));
        QCOMPARE(points[3], QPoint(118, 0));
        QCOMPARE(points[25], QPoint(910, 52));
        // The cursor uses the same horizontal scale: 10 + 36 × 2.5 = 100.
        QCOMPARE(enrichCursorX(2.5f), 100);
        QCOMPARE(enrichCursorX(0), 10);
    }

    void wordsRoundTrip() {
        EcuBlocks blocks;
        // Word w holds 1000 + w, so each value read names the word it came from: the low speed is
        // word 22, the high speed word 23, and the table words 24 to 49.
        for (int w = 0; w < 50; ++w)
            blocks.DataBlock[w] = float(1000 + w);
        EnrichSettings s = readEnrichWords(blocks);
        QCOMPARE(s.EnrichRpmLow, 1022.0f);
        QCOMPARE(s.EnrichRpmHigh, 1023.0f);
        QCOMPARE(s.EnrichTable[0], 1024.0f);
        QCOMPARE(s.EnrichTable[25], 1049.0f);
        s.EnrichTable[25] = 40000;
        s.EnrichRpmHigh = 7000;
        writeEnrichWords(s, blocks);
        QCOMPARE(blocks.DataBlock[49], 40000.0f);
        QCOMPARE(blocks.DataBlock[23], 7000.0f);
        // Word 21 lies outside the enrichment words and keeps its 1021 after the write.
        QCOMPARE(blocks.DataBlock[21], 1021.0f);  // nothing else
        // The filled value 1000 plus the word's index does not count as on; only EnrichOn switches
        // enrichment on.
        QVERIFY(!enrichEnabled(blocks));
        blocks.DataBlock[EnrichEnableWord] = EnrichOn;
        QVERIFY(enrichEnabled(blocks));
    }

    void speedLimits_data() {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<float>("keptLow");
        QTest::addColumn<float>("keptHigh");
        QTest::addColumn<bool>("lowRefused");
        QTest::addColumn<bool>("highRefused");
        // The limits held before: 1000 and 6000.
        QTest::newRow("0 and 8000") << "0" << "8000" << 0.0f << 8000.0f << false << false;
        // Values above the ranges are cut rather than refused: the upper limit to 50000 and the
        // lower limit to 8000.
        QTest::newRow("upper 60000 limited") << "0" << "60000" << 0.0f << 50000.0f << false << false;
        QTest::newRow("lower 9000 limited") << "9000" << "50000" << 8000.0f << 50000.0f << false << false;
        // An upper limit of 150 and a lower limit of -5 are kept as typed but refused.
        QTest::newRow("upper 150") << "0" << "150" << 0.0f << 150.0f << false << true;
        QTest::newRow("lower -5") << "-5" << "8000" << -5.0f << 8000.0f << true << false;
        // Limits only 5 apart refuse both, while limits 10 apart pass.
        QTest::newRow("3000 and 3005") << "3000" << "3005" << 3000.0f << 3005.0f << true << true;
        QTest::newRow("3000 and 3010") << "3000" << "3010" << 3000.0f << 3010.0f << false << false;
        // A comma is read as the decimal point.
        QTest::newRow("comma") << "2500,5" << "6000" << 2500.5f << 6000.0f << false << false;
        // Text that is not a number keeps the old value and is refused; empty boxes do the same
        // for both limits.
        QTest::newRow("lower no number") << "abc" << "8000" << 1000.0f << 8000.0f << true << false;
        QTest::newRow("both empty") << "" << "" << 1000.0f << 6000.0f << true << true;
        // Fifty nines overflow a float, so the upper limit falls back to 6000 and is refused.
        QTest::newRow("beyond single precision")
            << "0" << QString(50, '9') << 0.0f << 6000.0f << false << true;
    }
    void speedLimits() {
        QFETCH(QString, low);
        QFETCH(QString, high);
        // The last two arguments are the limits held before, returned where an entry cannot be
        // read.
        const EnrichLimits limits = checkEnrichLimits(low, high, 1000, 6000);
        QTEST(limits.EnrichRpmLow, "keptLow");
        QTEST(limits.EnrichRpmHigh, "keptHigh");
        QTEST(limits.lowRefused, "lowRefused");
        QTEST(limits.highRefused, "highRefused");
    }

    void enrichmentBoxFromVersion60_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<QString>("text");
        // Bytes 17 and 16 form the raw factor, high byte first: 0x8000 is 32768 (0 %), 0xA000 is
        // 40960 (+25 %), and 0x6000 is 24576 (-25 %).
        QTest::newRow("100 %") << 60 << 0x00 << 0x80 << "0";
        QTest::newRow("125 %") << 62 << 0x00 << 0xA0 << "25";
        QTest::newRow("75 %") << 70 << 0x00 << 0x60 << "-25";
        // Below version 60 the text is "---" whatever the bytes hold.
        QTest::newRow("below 60 the bytes are the battery") << 59 << 0x00 << 0xA0 << "---";
    }
    void enrichmentBoxFromVersion60() {
        QFETCH(int, version);
        // Frame bytes 16/17 are laid out alike in the long and the short frame.
        LiveFrame frame;
        QFETCH(int, lo);
        QFETCH(int, hi);
        frame.bytes[16] = lo;
        frame.bytes[17] = hi;
        frame.bytes[18] = frame.bytes[19] = 0x55;
        LiveDecodeInputs in;
        in.VersionCode = version;
        LiveValues values;
        decodeLongFrame(frame, in, values);
        QTEST(ecuEnrichText(values, version), "text");
    }

    void operatingPoint_data() {
        QTest::addColumn<float>("rpm");
        QTest::addColumn<float>("time");
        QTest::addColumn<float>("map");
        QTest::addColumn<float>("p1");
        QTest::addColumn<QList<int>>("point");  // xr, yt, ym, yd
        // These rows test the edges: 250 rpm is held at x 30, 8000 rpm at 710, zero values at row
        // 343, and the top values at row 1.
        QTest::newRow("250 rpm at the left edge") << 250.0f << 2.0f << 1000.0f << 2000.0f
                                                  << QList<int>{30, 327, 223, 223};
        QTest::newRow("8000 rpm at the right edge") << 8000.0f << 0.0f << 0.0f << 0.0f
                                                    << QList<int>{710, 343, 343, 343};
        QTest::newRow("3000 mbar at the top") << 3000.0f << 30.0f << 3000.0f << 6000.0f
                                              << QList<int>{300, 1, 1, 1};
        // Inside the plot, x is rpm / 10: 3000 rpm is column 300 and 6000 rpm is column 600.
        QTest::newRow("6000 rpm and 17 ms") << 6000.0f << 17.0f << 500.0f << 1500.0f
                                            << QList<int>{600, 132, 288, 223};
    }
    void operatingPoint() {
        LiveValues v;
        QFETCH(float, rpm);
        QFETCH(float, time);
        QFETCH(float, map);
        QFETCH(float, p1);
        v.EngineRpm = rpm;
        v.PetrolTime = time;
        v.MapValue = map;
        v.GasPressure = p1;
        // The scope operator selects the global operatingPoint rather than this slot of the same
        // name.
        const OperatingPoint p = ::operatingPoint(v);
        QTEST((QList<int>{p.xr, p.yt, p.ym, p.yd}), "point");
    }

    void plotDots() {
        const QColor red(255, 0, 0), green(0, 192, 0);
        // 6000 rpm and 17 ms: load index 85, marked on the plot's edges too.
        OperatingPoint p{600, 132, 288, 223, 85.0f};
        // With only the first flag set, there are three red dots: the point itself and its marks
        // on the bottom edge at row 338 and on the left edge at column 2.
        auto dots = operatingPointDots(p, true, false, false);
        QCOMPARE(dots.size(), size_t(3));
        QCOMPARE(dots[0].at, QPoint(600, 132));
        QCOMPARE(dots[1].at, QPoint(600, 338));
        QCOMPARE(dots[2].at, QPoint(2, 132));
        for (const PlotDot &dot : dots)
            QCOMPARE(dot.colour, red);
        // With the other two flags set, there are five dots: the point in green, the ym row in
        // orange, the yd row in blue, and edge marks at row 335 and column 5.
        dots = operatingPointDots(p, false, true, true);
        QCOMPARE(dots.size(), size_t(5));
        QCOMPARE(dots[0].colour, green);
        QCOMPARE(dots[1].at, QPoint(600, 288));
        QCOMPARE(dots[1].colour, QColor(255, 128, 0));
        QCOMPARE(dots[2].at, QPoint(600, 223));
        QCOMPARE(dots[2].colour, QColor(0, 0, 255));
        QCOMPARE(dots[3].at, QPoint(600, 335));
        QCOMPARE(dots[4].at, QPoint(5, 132));
        QCOMPARE(dots[4].colour, green);
        // A load index of 84.9 leaves no edge marks: only the point and one more dot remain, the
        // second in olive.
        p.LoadIndex = 84.9f;
        dots = operatingPointDots(p, true, true, false);
        QCOMPARE(dots.size(), size_t(2));
        QCOMPARE(dots[1].colour, QColor(128, 128, 0));
    }
};

QTEST_MAIN(TestEnrichment)
#include "test_enrichment.moc"
