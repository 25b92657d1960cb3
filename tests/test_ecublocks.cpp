/*
 * Checks the EcuBlocks calibration logic directly, with no line involved. tkonvert unpacks the
 * three option bytes of ConfigBlock into OptionFlags and OptionFlags2, and konvert packs them
 * back. applyBitZeroRule sets bit 0 by version code, and versionText and isSemiVersion map version
 * codes. decodeReadCalibration, decodeFileCalibration and encodeCalibration turn DataBlock words
 * into working values and back. The last slots take EcuOrigin snapshots with readCopies and ask
 * compareWithOrigin whether an answering ECU is the same one, given what noteSent recorded and the
 * working gas pair from gasPairWords.
 */
#include "settings/blockwrite.h"
#include "settings/ecublocks.h"
#include <QTest>

// The option-flag packing, the bit-0 rule, the version table, the calibration
// values decoded from the data block and the comparison with the ECU they came from.
class TestEcuBlocks : public QObject {
    Q_OBJECT
private slots:
    void unpackAndPackEveryByte() {
        // Each option byte is driven through all 256 values while the other two hold fixed mixed
        // patterns, so a flag landing in the wrong byte or a bit shifted by one shows up as a
        // changed neighbour.
        for (int position : {OptionByteA, OptionByteB, OptionByteC}) {
            for (int value = 0; value < 256; ++value) {
                EcuBlocks blocks;
                blocks.ConfigBlock[OptionByteA] = 0xA5;
                blocks.ConfigBlock[OptionByteB] = 0x5A;
                blocks.ConfigBlock[OptionByteC] = 0x3C;
                blocks.ConfigBlock[position] = float(value);
                // Kept so the repacked bytes can be compared with what was unpacked, including the
                // two bytes not under test.
                const auto before = blocks.ConfigBlock;
                tkonvert(blocks);
                // The first byte maps to OptionFlags 0..7, the second to OptionFlags 8..15 and the
                // third to OptionFlags2 0..7, bit 0 first; 0xA5, for instance, gives
                // 1,0,1,0,0,1,0,1.
                const int *flags = position == OptionByteA   ? &blocks.OptionFlags[0]
                                   : position == OptionByteB ? &blocks.OptionFlags[8]
                                                             : &blocks.OptionFlags2[0];
                for (int bit = 0; bit < 8; ++bit)
                    QCOMPARE(flags[bit], (value >> bit) & 1);
                // Clearing the bytes first shows that konvert rebuilds all three from the flags
                // alone instead of leaving the old values standing.
                blocks.ConfigBlock.fill(0);
                konvert(blocks);
                QCOMPARE(blocks.ConfigBlock[OptionByteA], before[OptionByteA]);
                QCOMPARE(blocks.ConfigBlock[OptionByteB], before[OptionByteB]);
                QCOMPARE(blocks.ConfigBlock[OptionByteC], before[OptionByteC]);
            }
        }
    }

    void unpackDropsBitsAboveBitSeven() {
        EcuBlocks blocks;
        blocks.ConfigBlock[OptionByteB] = 0x102;  // a stray 258: only DpTonPOff
        // 258 is 0x100 + 2: bit 8 has no flag and must vanish, leaving only bit 1 of the second
        // byte, which is OptionFlags 9.
        tkonvert(blocks);
        QCOMPARE(blocks.OptionFlags[9], 1);
        for (int i = 8; i < 16; ++i)
            if (i != 9)
                QCOMPARE(blocks.OptionFlags[i], 0);
    }

    void bitZeroRule_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("flags0");     // OptionFlags 0 as a stale array holds it
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("expected");
        // Codes 4 to 59 take the rule; 3 and 60 sit just outside it, so these rows pin both ends
        // of the range.
        QTest::newRow("code 3 unchanged") << 3 << 0 << 0x10 << 0x10;
        QTest::newRow("code 60 unchanged") << 60 << 0 << 0x10 << 0x10;
        // Code 0 with a set flag still leaves bit 0 clear: the rule goes by the version and the
        // byte, not by OptionFlags 0.
        QTest::newRow("code 0 keeps bit 0 clear") << 0 << 1 << 0x10 << 0x10;
        QTest::newRow("code 4 sets bit 0") << 4 << 0 << 0x10 << 0x11;
        QTest::newRow("code 59 sets bit 0") << 59 << 0 << 0x10 << 0x11;
        QTest::newRow("set already") << 40 << 1 << 0x11 << 0x11;
        // After a plain read the array still holds the previous ECU's flags: the
        // byte as read is what must reach the ECU, with bit 0 set.
        QTest::newRow("stale flags after a read") << 40 << 0 << 0xCE << 0xCF;
    }
    void bitZeroRule() {
        QFETCH(int, version);
        QFETCH(int, flags0);
        QFETCH(int, byte);
        QFETCH(int, expected);
        EcuBlocks blocks;
        blocks.VersionCode = version;
        blocks.OptionFlags[0] = flags0;  // and every other flag 0: stale
        blocks.ConfigBlock[OptionByteA] = float(byte);
        // Works on the byte in place: 0xCE, bit 0 clear, becomes 0xCF, and a byte that is already
        // odd stays as it is.
        applyBitZeroRule(blocks);
        QCOMPARE(int(blocks.ConfigBlock[OptionByteA]), expected);
        // The rule must not touch the flag array, so the stale OptionFlags 0 comes out as it went
        // in.
        QCOMPARE(blocks.OptionFlags[0], flags0);
    }

    void versionTable() {
        // Codes without a table entry give an empty optional, shown here as "-" so gaps can be
        // compared as text.
        const auto textOf = [](int code) { return versionText(code).value_or(QStringLiteral("-")); };
        QCOMPARE(textOf(0), QStringLiteral("1.05"));
        QCOMPARE(textOf(1), QStringLiteral("1.06"));
        QCOMPARE(textOf(2), QStringLiteral("1.07"));
        QCOMPARE(textOf(3), QStringLiteral("1.08"));
        for (int code = 4; code <= 39; ++code)
            QCOMPARE(textOf(code), QStringLiteral("-"));
        for (int code : {40, 41, 42, 43, 44, 50})
            QCOMPARE(textOf(code), QStringLiteral("1.09"));
        for (int code : {45, 46, 47, 48, 49, 51})
            QCOMPARE(textOf(code), QStringLiteral("1.09 semi"));
        for (int code = 52; code <= 59; ++code)
            QCOMPARE(textOf(code), QStringLiteral("-"));
        for (int code = 60; code <= 64; ++code)
            QCOMPARE(textOf(code), QStringLiteral("1.10"));
        for (int code = 65; code <= 69; ++code)
            QCOMPARE(textOf(code), QStringLiteral("1.10 semi"));
        // Each sampled code from 70 up, as far as 65535, reads 1.11, so the table has no upper
        // end.
        for (int code : {70, 71, 100, 255, 65535})
            QCOMPARE(textOf(code), QStringLiteral("1.11"));
        // isSemiVersion must agree with the two semi ranges and code 51 across 0..299, including
        // the gaps where versionText has no entry.
        for (int code = 0; code < 300; ++code) {
            const bool semi = (code >= 45 && code <= 49) || code == 51 || (code >= 65 && code <= 69);
            QCOMPARE(isSemiVersion(code), semi);
        }
    }

    void signedWords() {
        // Words above 32768 read as negative by subtracting 65536: 32769 gives -32767 and 65535
        // gives -1, while 32768 itself stays positive.
        QCOMPARE(signedWord(32769), -32767.0);
        QCOMPARE(signedWord(32768), 32768.0);
        QCOMPARE(signedWord(65535), -1.0);
        QCOMPARE(signedWord(0), 0.0);
    }

    void readDecoding_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("value");  // the word's position
        QTest::addColumn<double>("read");
        QTest::addColumn<double>("file");
        // Multipliers are the word over 16384, so 16384 is 1.0 and 24584 is 1.50049; offsets and
        // times are the word over 2000, so 63536, which is 65536 - 2000, gives -1.
        QTest::newRow("multiplier 1.0") << 0 << 16384 << 1.0 << 1.0;
        QTest::newRow("multiplier half to even") << 0 << 24584 << 1.5 << 1.5;  // 1.50049 → 1.5
        QTest::newRow("offset -1 ms") << 1 << 63536 << -1.0 << -1.0;
        // 32769 signs to -32767, and over 2000 that is -16.3835; the read decode keeps two
        // decimals (-16.38) and the file decode three (-16.384).
        QTest::newRow("offset 32769 signed") << 1 << 32769 << -16.38 << -16.384;
        QTest::newRow("offset 32768 stays positive") << 1 << 32768 << 16.38 << 16.384;
        // The read decode takes the petrol time unsigned, 40000 / 2000 = 20, and the file decode
        // takes it signed, (40000 - 65536) / 2000 = -12.768.
        QTest::newRow("petrol time unsigned on read") << 2 << 40000 << 20.0 << -12.768;
        QTest::newRow("petrol time 2 vs 3 decimals") << 2 << 4567 << 2.28 << 2.284;
        // 20000 / 16384 = 1.2207, which is 1.221 both ways; 65000 signs to -536, so -0.268 ms, cut
        // to -0.27 on a read.
        QTest::newRow("gas multiplier") << 3 << 20000 << 1.221 << 1.221;
        QTest::newRow("gas offset") << 4 << 65000 << -0.27 << -0.268;
    }
    void readDecoding() {
        QFETCH(int, word);
        QFETCH(int, value);
        QFETCH(double, read);
        QFETCH(double, file);
        // Member pointers in data-word order, so row 'word' checks the field that this word
        // decodes into.
        const float EcuBlocks::*fields[] = {&EcuBlocks::RefMultiplier, &EcuBlocks::RefOffset,
                                           &EcuBlocks::RefPetrolTime, &EcuBlocks::GasMultiplier,
                                           &EcuBlocks::GasOffset};
        EcuBlocks blocks;
        blocks.DataBlock[word] = float(value);
        decodeReadCalibration(blocks);
        QCOMPARE(blocks.*fields[word], float(read));
        // The file decode overwrites the field the read decode set, so each compare sees only its
        // own decoder's rounding.
        decodeFileCalibration(blocks);
        QCOMPARE(blocks.*fields[word], float(file));
    }

    void modelWordsAndReferenceGasTime() {
        EcuBlocks blocks;
        blocks.DataBlock[0] = 20480;   // 1.25
        blocks.DataBlock[1] = 1000;    // 0.5 ms
        blocks.DataBlock[2] = 6000;    // 3 ms
        // Words 5 and 6 are copied raw into the map sensor fields without signing: 65500 stays
        // 65500.
        blocks.DataBlock[5] = 16384;
        blocks.DataBlock[6] = 65500;
        blocks.DataBlock[18] = 1000;
        blocks.DataBlock[19] = 33268;  // 0.5 ms
        blocks.DataBlock[20] = 37;
        blocks.DataBlock[21] = 65436;  // -100 mbar
        decodeReadCalibration(blocks);
        QCOMPARE(blocks.RefGasTime, 3.125f);   // (3 - 0.5) x 1.25
        QCOMPARE(blocks.RefGasTimeB, 4.375f);  // (3 + 0.5) x 1.25
        // Word 18 scales by 1.526E-6 per count, so 1000 gives 0.001526.
        QCOMPARE(blocks.PetrolTimeSlope, 1000 * 1.526E-6f);
        QCOMPARE(blocks.PetrolTimeOffset, 0.5f);
        QCOMPARE(blocks.MapEstimateSlope, 37.0f);
        QCOMPARE(blocks.MapEstimateOffset, -100.0f);
        QCOMPARE(blocks.MapSensorGainRaw, 16384.0f);
        QCOMPARE(blocks.MapSensorOffsetRaw, 65500.0f);
    }

    void saveEncodesWhatALoadDecodes() {
        EcuBlocks blocks;
        // Only positions 0..6 and 18..21 are compared after the round trip; words 7..17 are zero
        // and play no part.
        const int words[] = {20480, 63536, 6000, 18432, 65000, 16384, 12, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 1000, 33268, 37, 65436};
        for (int i = 0; i < 22; ++i)
            blocks.DataBlock[i] = float(words[i]);
        decodeFileCalibration(blocks);
        // With the block zeroed, every compared word must have been rebuilt by encodeCalibration
        // from the decoded values.
        blocks.DataBlock.fill(0);
        encodeCalibration(blocks);
        for (int i : {0, 1, 2, 3, 4, 5, 6, 18, 19, 20, 21})
            QCOMPARE(int(blocks.DataBlock[i]), words[i]);
    }

    // The ECU that answers against the one the working copy was read from: its version
    // and its blocks decide, save the fault words it changes itself and a gas pair the
    // calibration pages may have sent it since.
    void otherEcuIsKnownByItsBlocks_data() {
        QTest::addColumn<int>("word");      // a data word changed, -1 none
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("position");  // a position changed, -1 none
        QTest::addColumn<int>("words");     // the block size answering
        QTest::addColumn<bool>("sent");     // the change was sent to the origin's ECU since
        QTest::addColumn<int>("match");
        QTest::newRow("same") << -1 << 0 << -1 << 50 << false << int(EcuMatch::Same);
        QTest::newRow("a fault word") << 9 << 4 << -1 << 50 << false << int(EcuMatch::Same);
        QTest::newRow("another version") << 14 << 45 << -1 << 50 << false << int(EcuMatch::OtherVersion);
        QTest::newRow("a position") << -1 << 0 << 23 << 50 << false << int(EcuMatch::OtherSettings);
        QTest::newRow("a word") << 12 << 9 << -1 << 50 << false << int(EcuMatch::OtherSettings);
        QTest::newRow("an enrichment word") << 40 << 9 << -1 << 50 << false << int(EcuMatch::OtherSettings);
        QTest::newRow("the short block") << -1 << 0 << -1 << 22 << false << int(EcuMatch::OtherSettings);
        QTest::newRow("the multiplier the pages sent") << 3 << 18022 << -1 << 50 << false << int(EcuMatch::Same);
        QTest::newRow("the offset the pages sent") << 4 << 65036 << -1 << 50 << false << int(EcuMatch::Same);
        QTest::newRow("a multiplier nobody sent") << 3 << 18023 << -1 << 50 << false << int(EcuMatch::OtherSettings);
        // A write the line lost on the way: the ECU may hold what went out, or part.
        QTest::newRow("a word sent since") << 12 << 9 << -1 << 50 << true << int(EcuMatch::Same);
        QTest::newRow("a position sent since") << -1 << 0 << 23 << 50 << true << int(EcuMatch::Same);
    }
    void otherEcuIsKnownByItsBlocks() {
        QFETCH(int, word);
        QFETCH(int, value);
        QFETCH(int, position);
        QFETCH(int, words);
        QFETCH(bool, sent);
        QFETCH(int, match);
        // Position-dependent contents, so a change at any one position or word is a real
        // difference.
        std::array<int, 75> config{};
        std::array<int, 50> data{};
        for (int n = 0; n < 75; ++n)
            config[n] = (n * 37 + 5) % 256;
        for (int w = 0; w < 50; ++w)
            data[w] = (w * 2477 + 300) % 65536;
        // Word 14 holds the version code; the "another version" row changes only this word and
        // gets OtherVersion.
        data[14] = 62;
        // The origin is read from the unchanged blocks as a 50-word ECU; the changes below apply
        // only to what the answering ECU returns.
        EcuOrigin origin = readCopies(50, config, data);
        if (word >= 0)
            data[word] = value;
        if (position >= 0)
            config[position] += 1;
        // noteSent records the changed blocks as written to the origin's ECU, so the compare
        // accepts them as what that ECU may now hold.
        if (sent)
            noteSent(origin, WholeBlocks{config, std::vector<int>(data.begin(), data.end())});
        // The working pair moved on: multiplier 1.1, offset -0.25 ms.
        EcuBlocks working;
        // 1.1 x 16384 = 18022.4 gives word 18022, and -0.25 ms x 2000 = -500 gives 65036; data
        // words 3 and 4 at exactly these values count as Same, while 18023 does not.
        working.GasMultiplier = 1.1f;
        working.GasOffset = -0.25f;
        // A 22-word answer against the 50-word origin counts as OtherSettings even with equal
        // contents.
        QCOMPARE(int(compareWithOrigin(origin, readCopies(words, config, data), gasPairWords(working))), match);
    }

    // Bit 0 of position 19 is the tool's own on ECUs of the bit-0 rule: it writes the bit
    // set whatever the ECU held, so an ECU that differs there alone is the same one. Any
    // other bit counts, and on other versions that one too.
    void theToolsOwnBitTellsNoEcu_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("match");
        QTest::newRow("code 41, bit 0 of 19") << 41 << 19 << 1 << int(EcuMatch::Same);
        QTest::newRow("code 4, bit 0 of 19") << 4 << 19 << 1 << int(EcuMatch::Same);
        QTest::newRow("code 59, bit 0 of 19") << 59 << 19 << 1 << int(EcuMatch::Same);
        QTest::newRow("code 3, bit 0 of 19") << 3 << 19 << 1 << int(EcuMatch::OtherSettings);
        QTest::newRow("code 60, bit 0 of 19") << 60 << 19 << 1 << int(EcuMatch::OtherSettings);
        QTest::newRow("code 41, bit 1 of 19") << 41 << 19 << 2 << int(EcuMatch::OtherSettings);
        QTest::newRow("code 41, bit 0 of 20") << 41 << 20 << 1 << int(EcuMatch::OtherSettings);
    }
    void theToolsOwnBitTellsNoEcu() {
        QFETCH(int, version);
        QFETCH(int, position);
        QFETCH(int, bit);
        QFETCH(int, match);
        std::array<int, 75> config{};
        std::array<int, 50> data{};
        // 136 has bit 0 clear, so the XOR of 1 sets it the way the tool writes it; 143 has bit 0
        // set already.
        config[19] = 136;
        config[20] = 143;
        // The version code alone decides whether bit 0 of position 19 is overlooked: codes 4, 41
        // and 59 overlook it, 3 and 60 do not.
        data[14] = version;
        const EcuOrigin origin = readCopies(22, config, data);
        config[position] ^= bit;
        // Both reads have the same data words and the same gas pair, so only the flipped
        // configuration bit can differ.
        QCOMPARE(int(compareWithOrigin(origin, readCopies(22, config, data), {0, 0})), match);
    }
};

QTEST_MAIN(TestEcuBlocks)
#include "test_ecublocks.moc"
