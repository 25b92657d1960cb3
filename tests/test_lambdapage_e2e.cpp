#include "calibration/form2.h"
#include "link/linkstate.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/lambdapage.h"
#include "settings/lambdasignal.h"
#include "support/frameclock.h"
#include "support/linkrig.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/pages.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A busy machine can hold the frames back for seconds.
constexpr int WaitMs = 30000;

// An ECU of version 62 whose lambda is set to OEM.
void oemEcu(ecusim::Engine &ecu) {
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        ecu.config[i] = 0;
    ecu.config[OptionByteA] = 1 << LambdaConnectedFlag;
    ecu.config[OptionByteB] = 1 << (LambdaOemFlag - 8);
    ecu.config[OptionByteC] = 1 << RpmSignalConnectedFlag;
    ecu.data[5] = 20000;
    ecu.data[6] = 12;
    ecu.setVersionCode(62);
}

// The messages the ECU received since the log was cleared, with the frame each came
// after.
QList<ecusim::Received> receivedOf(LinkRig &rig, const QString &text) {
    rig.ecuHasReadAll();
    QList<ecusim::Received> found;
    for (const ecusim::Received &message : rig.sim.log())
        if (message.text() == text)
            found << message;
    return found;
}

// The page open against an OEM ECU, its stream running.
LambdaPage &openOem(LinkRig &rig) {
    oemEcu(rig.ecu());
    Context &ctx = rig.ctx();
    form1(ctx).show();
    ctx.pages.open("Lambda");
    LambdaPage &page = form1(ctx).page<LambdaPage>();
    page.Option8[2]->click();  // OEM chosen: the page is held until calibrated
    QTest::qWait(testclock::wallMs(200));
    return page;
}

bool light(const QWidget *box) { return backColour(box) == colours::LightRed; }

// The MAP sensor at `mbar`, and the calibration's button pressed once the tool reads
// `raw` counts from it; false, with the wait named, when that reading never comes.
bool pressAtReading(LinkRig &rig, LambdaPage &page, int mbar, float raw) {
    rig.ecu().live.mapMbar = mbar;
    const float &reading = rig.ctx().live.RawMapReading;
    if (!rig.sim.waitUntil([&] { return reading == raw; }, WaitMs)) {
        qWarning("never came: the MAP reading %g (%g shown)", double(raw), double(reading));
        return false;
    }
    page.Command37->click();
    return true;
}

// What the ECU received that starts or stops a stream or writes a block.
QStringList streamsAndWrites(LinkRig &rig) {
    return rig.received().filter(QRegularExpression("^(AA 37|46 )"));
}

}  // namespace

// The lambda and RPM signal page against the simulated ECU: the RPM signal command,
// the live speed and the MAP sensor calibration's three presses.
class TestLambdaPageEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void rpmSignalCommandOnTwoConsecutiveFrames() {
        LinkRig rig;
        QVERIFY(rig.connect());
        oemEcu(rig.ecu());
        rig.ecu().config[OptionByteC] = 0;
        Context &ctx = rig.ctx();
        form1(ctx).show();
        ctx.pages.open("Lambda");
        LambdaPage &page = form1(ctx).page<LambdaPage>();
        QVERIFY(page.isVisible());
        QVERIFY(page.Option12[0]->isChecked());
        QVERIFY(page.Option8[2]->isChecked() && page.Command37->isEnabled());
        QVERIFY(ctx.pages.get<Frame1>().Command23->isEnabled());  // the opening leaves it
        QTRY_COMPARE_WITH_TIMEOUT(page.Text5->text(), QStringLiteral("800"), WaitMs);

        FrameClock clock(rig);
        clock.restart();
        clock.zero();
        page.Option12[1]->click();
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        QVERIFY(rig.sim.waitUntil([&] { return clock.decoded() >= 4; }, WaitMs));
        QCOMPARE(clock.sent(), (QStringList{"B3 B4 B5@1", "B3 B4 B5@2"}));
        QCOMPARE(receivedOf(rig, "B3 B4 B5").size(), 2);
        QCOMPARE(int(ctx.blocks.ConfigBlock[OptionByteC]) >> RpmSignalConnectedFlag & 1, 1);

        // The scaling previews at once; "bağlı değil" sends nothing.
        page.Command53[0]->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.Text5->text(), QStringLiteral("1600"), WaitMs);
        rig.sim.clearLog();
        page.Option12[0]->click();
        QTest::qWait(testclock::wallMs(300));
        QVERIFY(receivedOf(rig, "B3 B4 B5").isEmpty());

        // The exit stops the stream and the preview.
        ctx.blocks.SettingsChanged = 0;
        ctx.pages.get<Frame1>().Command23->click();
        QVERIFY(rig.sim.waitForCommand({0xAA, 0x37, 0x00}));
        QCOMPARE(page.state().RpmScaleActive, 0);
    }

    // A refused entry sends nothing and keeps the ECU's correction.
    void refusedEntriesSendNothing_data() {
        QTest::addColumn<QString>("idle");
        QTest::addColumn<QString>("stopped");
        QTest::addColumn<bool>("idleRefused");
        QTest::newRow("idle 149") << "149" << "1000" << true;
        QTest::newRow("stopped below idle") << "950" << "940" << true;
        QTest::newRow("stopped 1051") << "350" << "1051" << false;
        QTest::newRow("stopped 899") << "350" << "899" << false;
        // Equal pressures could never fit a gain: refused at once.
        QTest::newRow("equal pressures") << "950" << "950" << true;
        QTest::newRow("idle not a number") << "350abc" << "1000" << true;
        QTest::newRow("stopped 1e3") << "350" << "1e3" << false;
    }
    void refusedEntriesSendNothing() {
        QFETCH(QString, idle);
        QFETCH(QString, stopped);
        QFETCH(bool, idleRefused);
        LinkRig rig;
        QVERIFY(rig.connect());
        LambdaPage &page = openOem(rig);
        page.Text12[1]->setText(idle);
        page.Text12[2]->setText(stopped);
        rig.sim.clearLog();
        page.Command37->click();
        QCOMPARE(light(page.Text12[1]), idleRefused);
        QCOMPARE(light(page.Text12[2]), !idleRefused);
        QCOMPARE(page.state().MapCalStep, 0);
        QTest::qWait(testclock::wallMs(300));
        QCOMPARE(rig.received(), QStringList());
        QCOMPARE(rig.ecu().data[5], 20000);
        QCOMPARE(rig.ctx().blocks.SettingsChanged, 1);
    }

    // The three presses: the neutral correction written and the stream restarted,
    // the two readings, the fit kept for the next save.
    void calibrationWritesAndFits() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        LambdaPage &page = openOem(rig);
        QVERIFY(!ctx.pages.get<Frame1>().Command23->isEnabled());
        rig.sim.clearLog();
        page.Command37->click();
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(page.state().MapCalStep, 1);
        QCOMPARE(rig.ecu().data[5], 16384);
        QCOMPARE(rig.ecu().data[6], 0);
        const QStringList sent = streamsAndWrites(rig);
        QCOMPARE(sent.first(), "AA 37 00");  // the stream stopped first
        QVERIFY(sent.indexOf("46 42 02") < sent.indexOf("46 58 02"));
        // After the write, the stream asked for three times.
        QCOMPARE(sent.mid(sent.lastIndexOf("46 58 02") + 1), (QStringList{"AA 37 02", "AA 37 02", "AA 37 02"}));
        QCOMPARE(page.Label15[0]->text(), "T14");
        QVERIFY(!page.Label15[0]->isHidden());
        // The prompt reads as the panel's live captions do, not as a disabled one.
        const QPalette panel = ctx.pages.get<Frame1>().palette();
        QCOMPARE(textColour(page.Label15[0]), panel.color(QPalette::Active, QPalette::WindowText));
        QVERIFY(colours::contrast(textColour(page.Label15[0]), colours::PageBlue) >= colours::ReadableText);
        QVERIFY(page.Command37->isEnabled());

        QVERIFY(pressAtReading(rig, page, 300, 336));
        QCOMPARE(page.state().MapCalStep, 2);
        QCOMPARE(page.Label15[5]->text(), QString::number(qRound(336 * 1.2143)));
        QVERIFY(pressAtReading(rig, page, 1100, 1680));
        // gain 1092 / 1344 = 0.8125; offset 0.8125 x 336 - 420 = -147.
        QCOMPARE(ctx.blocks.MapSensorGainRaw, 13312.0f);
        QCOMPARE(ctx.blocks.MapSensorOffsetRaw, 65389.0f);
        QCOMPARE(page.Label15[0]->text(), "T39");
        QVERIFY(ctx.pages.get<Frame1>().Command23->isEnabled());
        QVERIFY(!page.Command37->isEnabled());
        QCOMPARE(page.state().MapCalStep, 0);
    }

    // An entry changed between the presses is checked again at the third: refused with
    // its box light red, the step kept and nothing stored; put right, the same readings
    // fit the pressures the boxes show. "350,0" is 350: a comma for the point.
    void entriesAreCheckedAgainAtTheThirdPress() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        LambdaPage &page = openOem(rig);
        page.Command37->click();
        QCOMPARE(page.state().MapCalStep, 1);
        QVERIFY(pressAtReading(rig, page, 300, 336));
        page.Text12[1]->setText("abc");
        QVERIFY(pressAtReading(rig, page, 1100, 1680));
        QVERIFY(light(page.Text12[1]));
        QCOMPARE(page.state().MapCalStep, 2);
        QCOMPARE(ctx.blocks.MapSensorGainRaw, 20000.0f);
        QVERIFY(page.Label15[0]->text() != "T39");
        QVERIFY(!ctx.pages.get<Frame1>().Command23->isEnabled());

        page.Text12[1]->setText("350,0");
        page.Command37->click();
        QVERIFY(!light(page.Text12[1]));
        QCOMPARE(page.Label15[0]->text(), "T39");
        // gain 650 x 1.68 / 1344 = 0.8125; offset 0.8125 x 336 - 250 x 1.68 = -147.
        QCOMPARE(ctx.blocks.MapSensorGainRaw, 13312.0f);
        QCOMPARE(ctx.blocks.MapSensorOffsetRaw, 65389.0f);
    }

    // A gain the ECU cannot take has its own message, not "readings too close".
    void gainOutOfRangeHasItsOwnMessage() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        LambdaPage &page = openOem(rig);
        page.Text12[1]->setText("150");
        page.Text12[2]->setText("1050");
        page.Command37->click();
        QVERIFY(pressAtReading(rig, page, 300, 336));
        QVERIFY(pressAtReading(rig, page, 500, 672));  // 336 counts above: a gain of 1512 / 336 = 4.5
        QCOMPARE(page.Label15[0]->text(), "T68");
        QCOMPARE(ctx.blocks.MapSensorGainRaw, 16384.0f);
        QCOMPARE(ctx.blocks.MapSensorOffsetRaw, 0.0f);
        QVERIFY(!ctx.pages.get<Frame1>().Command23->isEnabled());
    }

    // The settings read earlier, then the ECU silent: the page does not open behind
    // the petrol switch's notice with the last speed shown as live.
    void silentEcuOpensNothing() {
        LinkRig rig;
        QVERIFY(rig.connect());
        oemEcu(rig.ecu());
        Context &ctx = rig.ctx();
        form1(ctx).show();
        ctx.pages.open("Lambda");
        LambdaPage &page = form1(ctx).page<LambdaPage>();
        QVERIFY(page.isVisible());
        ctx.blocks.SettingsChanged = 0;
        QVERIFY2(leavePanel(rig), "the lambda page left");
        QCOMPARE(ctx.link.EcuSettingsRead, 1);

        rig.ecu().faults.noReply = -1;
        ctx.pages.open("Lambda");
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QVERIFY(form2(ctx).isVisible());
        QVERIFY(!page.isVisibleTo(&form1(ctx)));
        QVERIFY(ctx.pages.get<Frame1>().isHidden());
    }

    // A silent ECU at the first press: the petrol switch gives up, nothing is written,
    // the step stays 0 and the button can be pressed again.
    void silentEcuAtTheFirstPressWritesNothing() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        LambdaPage &page = openOem(rig);
        rig.ecu().faults.noReply = -1;
        rig.sim.clearLog();
        page.Command37->click();
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(rig.received().filter(QRegularExpression("^46 ")), QStringList());
        QCOMPARE(rig.ecu().data[5], 20000);
        QCOMPARE(page.state().MapCalStep, 0);
        QVERIFY(page.Command37->isEnabledTo(&form1(ctx)));
        QVERIFY(page.Label15[0]->isHidden());
    }

    // The first press stops the stream, then the ECU falls silent at the petrol switch;
    // once it answers again, the page's stream comes back by itself and the speed shown
    // is live; the press can be made again.
    void streamComesBackAfterASilentFirstPress() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        LambdaPage &page = openOem(rig);
        QTRY_COMPARE_WITH_TIMEOUT(page.Text5->text(), QStringLiteral("800"), WaitMs);
        QByteArray written;
        rig.writeWatcher = [&](int byte) {
            written.append(char(byte));
            if (written.endsWith(QByteArray::fromHex("AA3700")))
                rig.ecu().faults.noReply = -1;  // the stream's stop is the last answered
        };
        page.Command37->click();
        QCOMPARE(ctx.flags.TransferFailed, 1);

        rig.writeWatcher = nullptr;
        rig.ecu().faults.noReply = 0;
        rig.ecu().live.rpm = 1500;
        QTRY_COMPARE_WITH_TIMEOUT(page.Text5->text(), QStringLiteral("1500"), WaitMs);
        form2(ctx).hideAndEnableMain();
        page.Command37->click();
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(page.state().MapCalStep, 1);
    }

    // A calibration left after its first press starts again at its first press when the
    // page opens again, and its button says so.
    void abandonedCalibrationStartsAgain() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        ctx.texts.StartCaption = QStringLiteral("BAŞLA");
        ctx.texts.CalibrateCaption = QStringLiteral("KALİBRE ET");
        LambdaPage &page = openOem(rig);
        page.Command37->click();
        QCOMPARE(page.state().MapCalStep, 1);
        QCOMPARE(page.Command37->text(), QStringLiteral("BAŞLA"));
        page.Option8[1]->click();  // the way out again
        ctx.blocks.SettingsChanged = 0;
        QVERIFY2(leavePanel(rig), "the lambda page left");

        ctx.pages.open("Lambda");
        QVERIFY(page.isVisible());
        QCOMPARE(page.state().MapCalStep, 0);
        QCOMPARE(page.Command37->text(), QStringLiteral("KALİBRE ET"));
    }

    // OEM is offered by what the ECU's version supports whichever page read it; the
    // page opens with a way out.
    void oemFollowsTheVersionWhicheverPageRead_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("offered");
        QTest::newRow("1.06") << 1 << false;
        QTest::newRow("1.07") << 2 << true;
    }
    void oemFollowsTheVersionWhicheverPageRead() {
        QFETCH(int, version);
        QFETCH(bool, offered);
        LinkRig rig;
        QVERIFY(rig.connect());
        oemEcu(rig.ecu());
        rig.ecu().setVersionCode(version);
        Context &ctx = rig.ctx();
        form1(ctx).show();
        ctx.pages.open("FuelLevel");
        QVERIFY2(leavePanel(rig), "the fuel level page left");
        ctx.pages.open("Lambda");
        LambdaPage &page = form1(ctx).page<LambdaPage>();
        QVERIFY(page.isVisible());
        QCOMPARE(page.Option8[2]->isEnabled(), offered);
        QVERIFY(ctx.pages.get<Frame1>().Command23->isEnabled());
    }

    // Readings too close: the failure shown, the neutral pair, the page still held.
    void readingsTooCloseFail() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        LambdaPage &page = openOem(rig);
        page.Command37->click();
        page.Command37->click();
        page.Command37->click();  // the same reading twice
        QCOMPARE(page.Label15[0]->text(), "T69");
        // Light red as far as it reads on the panel's blue.
        QCOMPARE(textColour(page.Label15[0]), colours::readableOn(colours::LightRed, colours::PageBlue));
        QCOMPARE(ctx.blocks.MapSensorGainRaw, 16384.0f);
        QCOMPARE(ctx.blocks.MapSensorOffsetRaw, 0.0f);
        QVERIFY(page.Command37->isEnabled());
        QVERIFY(!ctx.pages.get<Frame1>().Command23->isEnabled());
    }

    // A write that fails keeps its notice; the calibration stays at its first press
    // and the stream runs again.
    void failedWriteStaysAtTheFirstPress() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        LambdaPage &page = openOem(rig);
        rig.ecu().faults.differingSecondCopy = true;
        page.Command37->click();
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(page.state().MapCalStep, 0);
        QVERIFY(page.Command37->isEnabledTo(&form1(ctx)));  // behind the failure notice
        QVERIFY(form2(ctx).isVisible());
        QCOMPARE(ctx.link.RequestMode, 3);
    }
};

QTEST_MAIN(TestLambdaPageEndToEnd)
#include "test_lambdapage_e2e.moc"
