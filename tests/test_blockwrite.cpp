/*
 * Checks the pure conversions behind a block write: packing the 75 configuration positions into a
 * frame and back, turning the float blocks into whole values, and laying data words out as bytes.
 * wholeBlocks decides what may be sent. It rounds each value and refuses the whole write if any
 * value it sends falls outside its byte or word range.
 */
#include "settings/blockwrite.h"
#include "settings/ecublocks.h"
#include <QTest>
#include <cmath>

// What a write puts on the line and what it refuses to send.
class TestBlockWrite : public QObject {
    Q_OBJECT
private slots:
    void configFrameLayout() {
        // Distinct values 100 to 174 make each position's byte easy to find in the frame.
        std::array<int, 75> positions;
        for (int n = 0; n < 75; ++n)
            positions[n] = 100 + n;
        const ConfigFrame frame = packConfigFrame(positions);
        const std::vector<std::pair<int, int>> expected = {
            {0, 0xFC}, {1, 0}, {2, 0}, {3, 100}, {4, 0}, {5, 101}, {6, 102}, {7, 103},
            {8, 104}, {9, 0}, {10, 105}, {11, 0}, {28, 114}, {29, 0}, {30, 115},
            {34, 119}, {89, 174}};
        // Only a sample of bytes is pinned: where positions land and some bytes left at zero
        // between them. For example, position 0 is at byte 3 and position 74 at byte 89.
        for (const auto &[byte, value] : expected)
            QCOMPARE(frame[byte], value);
        // Unpacking must give back every position, so the layout loses nothing.
        QCOMPARE(unpackConfigFrame(frame), positions);
    }

    void wholeBlocksRoundsAndRefuses_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<float>("positionValue");
        QTest::addColumn<int>("word");
        QTest::addColumn<float>("wordValue");
        QTest::addColumn<int>("wordCount");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("sentPosition");
        QTest::addColumn<int>("sentWord");
        QTest::newRow("in range") << 7 << 255.0f << 3 << 65535.0f << 22 << true << 255 << 65535;
        // Ties go to the even neighbour: 254.5 becomes 254 and 2.5 becomes 2.
        QTest::newRow("half to even, down") << 7 << 254.5f << 3 << 2.5f << 22 << true << 254 << 2;
        QTest::newRow("half to even, up") << 7 << 3.5f << 3 << 65534.5f << 22 << true << 4 << 65534;
        QTest::newRow("just below zero") << 7 << -0.4f << 3 << -0.5f << 22 << true << 0 << 0;
        // 255.5 rounds to 256, one past a byte, so the range check runs on the rounded value.
        QTest::newRow("position rounds to 256") << 72 << 255.5f << 3 << 0.0f << 22 << false << 0 << 0;
        QTest::newRow("position 300") << 72 << 300.0f << 3 << 0.0f << 22 << false << 0 << 0;
        QTest::newRow("negative position") << 0 << -1.0f << 3 << 0.0f << 22 << false << 0 << 0;
        QTest::newRow("word 65536") << 0 << 0.0f << 4 << 65536.0f << 22 << false << 0 << 0;
        QTest::newRow("negative word") << 0 << 0.0f << 21 << -5.0f << 22 << false << 0 << 0;
        QTest::newRow("not a number") << 0 << 0.0f << 2 << NAN << 22 << false << 0 << 0;
        // Word 30 lies past a wordCount of 22, so it is not sent and its 70000 does not block the
        // write; with 50 words, word 49 is checked.
        QTest::newRow("unsent word ignored") << 0 << 0.0f << 30 << 70000.0f << 22 << true << 0 << 0;
        QTest::newRow("extended word checked") << 0 << 0.0f << 49 << 70000.0f << 50 << false << 0 << 0;
    }
    void wholeBlocksRoundsAndRefuses() {
        QFETCH(int, position);
        QFETCH(float, positionValue);
        QFETCH(int, word);
        QFETCH(float, wordValue);
        QFETCH(int, wordCount);
        QFETCH(bool, accepted);
        EcuBlocks blocks;
        blocks.ConfigBlock[position] = positionValue;
        blocks.DataBlock[word] = wordValue;
        const auto whole = wholeBlocks(blocks, wordCount);
        QCOMPARE(whole.has_value(), accepted);
        if (!accepted)
            return;
        QCOMPARE(int(whole->words.size()), wordCount);
        QTEST(whole->positions[position], "sentPosition");
        if (word < wordCount)
            QTEST(whole->words[word], "sentWord");
    }

    void dataWordsGoLowByteFirst() {
        // Three leading bytes come first, then each word low byte first: 0x1234 gives 34 12, and
        // 50 words give 3 + 100 = 103 bytes.
        const std::vector<int> bytes = dataBlockWriteBytes({0x1234, 255, 256, 65535});
        const std::vector<int> expected = {0x46, 0x58, 0x02, 0x34, 0x12, 0xFF, 0x00,
                                           0x00, 0x01, 0xFF, 0xFF};
        QCOMPARE(bytes, expected);
        QCOMPARE(int(dataBlockWriteBytes(std::vector<int>(50)).size()), 103);
    }
};

QTEST_GUILESS_MAIN(TestBlockWrite)
#include "test_blockwrite.moc"
