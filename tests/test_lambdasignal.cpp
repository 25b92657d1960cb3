#include "link/livedecode.h"
#include "settings/ecublocks.h"
#include "settings/lambdasignal.h"
#include <QTest>

namespace {

// A long frame with good markers and the given speed period; ECU state bit 1 says
// whether an RPM signal arrives.
LiveFrame frameWith(int period, bool rpmSignal, int mapWord = 0) {
    LiveFrame frame;
    frame.bytes[0] = 0xE1;
    frame.bytes[18] = frame.bytes[19] = 0x55;
    frame.bytes[4] = period & 0xFF;
    frame.bytes[5] = period >> 8;
    frame.bytes[6] = mapWord & 0xFF;
    frame.bytes[7] = mapWord >> 8;
    frame.bytes[36] = rpmSignal ? 0x02 : 0x00;
    return frame;
}

// The frame decoded with the inputs the frame engine takes from the blocks and the page.
LiveValues decoded(const EcuBlocks &blocks, const LambdaPageState &page, const LiveFrame &frame) {
    LiveDecodeInputs inputs = decodeInputsFrom(blocks);
    applyLambdaPage(page, inputs);
    LiveValues values;
    decodeLongFrame(frame, inputs, values);
    return values;
}

EcuBlocks withScale(RpmScale scale) {
    EcuBlocks blocks;
    blocks.OptionFlags2[RpmScaleOnFlag] = scale == RpmScale::Off ? 0 : 1;
    blocks.OptionFlags2[RpmScaleDoubleFlag] = scale == RpmScale::Doubled ? 1 : 0;
    konvert(blocks);
    return blocks;
}

}  // namespace

Q_DECLARE_METATYPE(RpmScale)

// The lambda modes, the RPM signal, the RPM scaling and what they give the live decoding.
class TestLambdaSignal : public QObject {
    Q_OBJECT
private slots:
    void rpmScaleClicks_data() {
        QTest::addColumn<RpmScale>("before");
        QTest::addColumn<int>("index");
        QTest::addColumn<RpmScale>("after");
        QTest::addColumn<float>("multiplier");  // from 1.0
        QTest::addColumn<int>("byte51");
        QTest::newRow("off, x 2") << RpmScale::Off << 0 << RpmScale::Doubled << 2.0f << 0x0C;
        QTest::newRow("halved, x 2") << RpmScale::Halved << 0 << RpmScale::Off << 2.0f << 0x00;
        QTest::newRow("doubled, x 2") << RpmScale::Doubled << 0 << RpmScale::Doubled << 1.0f << 0x0C;
        QTest::newRow("off, / 2") << RpmScale::Off << 1 << RpmScale::Halved << 0.5f << 0x04;
        // Leaving a scaled state keeps the direction flag.
        QTest::newRow("doubled, / 2") << RpmScale::Doubled << 1 << RpmScale::Off << 0.5f << 0x08;
        QTest::newRow("halved, / 2") << RpmScale::Halved << 1 << RpmScale::Halved << 1.0f << 0x04;
    }
    void rpmScaleClicks() {
        QFETCH(RpmScale, before);
        QFETCH(int, index);
        QFETCH(RpmScale, after);
        QFETCH(float, multiplier);
        QFETCH(int, byte51);
        EcuBlocks blocks = withScale(before);
        LambdaPageState page;
        openLambdaPage(page);
        const bool moved = clickRpmScale(blocks, page, index);
        QCOMPARE(moved, after != before);
        QCOMPARE(rpmScaleOf(blocks), after);
        QCOMPARE(page.RpmMultiplier, multiplier);
        QCOMPARE(int(blocks.ConfigBlock[OptionByteC]), byte51);
        QCOMPARE(blocks.SettingsChanged, moved ? 1 : 0);
        QCOMPARE(page.RpmScaleActive, 1);  // also for a click that changes nothing
    }

    void rpmScaleSequences() {
        EcuBlocks blocks;
        LambdaPageState page;
        openLambdaPage(page);
        QVERIFY(clickRpmScale(blocks, page, 0));
        blocks.SettingsChanged = 0;
        QVERIFY(!clickRpmScale(blocks, page, 0));  // x 2 twice: the second does nothing
        QCOMPARE(blocks.SettingsChanged, 0);
        QCOMPARE(page.RpmMultiplier, 2.0f);
        QVERIFY(clickRpmScale(blocks, page, 1));  // back to off at 1.0
        QCOMPARE(rpmScaleOf(blocks), RpmScale::Off);
        QCOMPARE(page.RpmMultiplier, 1.0f);
        // A new opening starts the preview afresh, whatever the ECU applies.
        QVERIFY(clickRpmScale(blocks, page, 1));
        openLambdaPage(page);
        QCOMPARE(page.RpmMultiplier, 1.0f);
    }

    void lambdaOptions_data() {
        QTest::addColumn<int>("connected");
        QTest::addColumn<int>("oem");
        QTest::addColumn<int>("option");
        QTest::newRow("not connected") << 0 << 0 << 0;
        QTest::newRow("OEM flag without connected") << 0 << 1 << 0;
        QTest::newRow("connected") << 1 << 0 << 1;
        QTest::newRow("OEM") << 1 << 1 << 2;
    }
    void lambdaOptions() {
        QFETCH(int, connected);
        QFETCH(int, oem);
        QFETCH(int, option);
        EcuBlocks blocks;
        blocks.OptionFlags[LambdaConnectedFlag] = connected;
        blocks.OptionFlags[LambdaOemFlag] = oem;
        QCOMPARE(lambdaOptionOf(blocks), option);

        // Choosing that option writes the flags the option stands for.
        EcuBlocks chosen;
        LambdaPageState page;
        chooseLambdaOption(chosen, page, option);
        QCOMPARE(chosen.SettingsChanged, 1);
        QCOMPARE(page.LambdaOption, option);
        QCOMPARE(int(chosen.ConfigBlock[OptionByteA]) & 0x02, option == 0 ? 0 : 0x02);
        QCOMPARE(int(chosen.ConfigBlock[OptionByteB]) & 0x80, option == 2 ? 0x80 : 0);
    }

    void rpmSignalChoice() {
        EcuBlocks blocks;
        QVERIFY(chooseRpmSignal(blocks, 1));  // the ECU is told on the next two frames
        QCOMPARE(int(blocks.ConfigBlock[OptionByteC]), 0x02);
        QCOMPARE(blocks.SettingsChanged, 1);
        QVERIFY(!chooseRpmSignal(blocks, 0));
        QCOMPARE(int(blocks.ConfigBlock[OptionByteC]), 0x00);
    }

    // The page's state is what the frame engine scales the speed and keeps the raw MAP
    // reading by.
    void liveDecodingInputs_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("clicks");      // "RPM x 2" clicks after opening
        QTest::addColumn<bool>("left");       // the panel's exit came after them
        QTest::addColumn<bool>("signalWanted");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<QString>("speed");
        QTest::newRow("unscaled") << 1875 << 0 << false << false << false << "2000";
        QTest::newRow("doubled") << 1875 << 1 << false << false << false << "4000";
        QTest::newRow("a click that changes nothing still applies the factor")
            << 1875 << 2 << false << false << false << "4000";
        QTest::newRow("exit shows the ECU's speed") << 1875 << 1 << true << false << false << "2000";
        QTest::newRow("cut-off whatever the scaling") << 50000 << 1 << false << false << false << "C.OFF";
        QTest::newRow("no signal") << 1875 << 1 << false << true << false << " N.C. ";
        QTest::newRow("signal") << 1875 << 1 << false << true << true << "4000";
    }
    void liveDecodingInputs() {
        QFETCH(int, period);
        QFETCH(int, clicks);
        QFETCH(bool, left);
        QFETCH(bool, signalWanted);
        QFETCH(bool, signal);
        QFETCH(QString, speed);
        EcuBlocks blocks;
        blocks.OptionFlags2[RpmSignalConnectedFlag] = signalWanted ? 1 : 0;
        LambdaPageState page;
        openLambdaPage(page);
        for (int i = 0; i < clicks; ++i)
            clickRpmScale(blocks, page, 0);
        if (left)
            leaveLambdaPage(page);
        const LambdaLiveTexts texts = lambdaLiveTexts(page, decoded(blocks, page, frameWith(period, signal)));
        QCOMPARE(texts.speed, speed);
        QCOMPARE(texts.warningShown, speed == " N.C. ");
    }

    void sensorVoltageWithOemOnly() {
        EcuBlocks blocks;
        LambdaPageState page;
        const LiveFrame frame = frameWith(3750, false, 0x1234);  // raw 291.25 counts
        LiveValues values = decoded(blocks, page, frame);
        QCOMPARE(values.RawMapReading, 0.0f);
        QCOMPARE(lambdaLiveTexts(page, values).sensorVoltage, "---------");

        chooseLambdaOption(blocks, page, LambdaOem);
        values = decoded(blocks, page, frame);
        QCOMPARE(values.RawMapReading, 291.25f);
        QCOMPARE(lambdaLiveTexts(page, values).sensorVoltage, "354");  // 291.25 x 1.2143
    }
};

QTEST_GUILESS_MAIN(TestLambdaSignal)
#include "test_lambdasignal.moc"
