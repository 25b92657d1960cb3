#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livedecode.h"
#include "link/livevalues.h"
#include "link/requestmodes.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "shell/form1.h"
#include "shell/form5.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "shell/graphpanes.h"
#include "shell/languages.h"
#include "shell/livedisplay.h"
#include "shell/mainmenu.h"
#include "ui/picturebox.h"
#include "support/looks.h"
#include "support/paints.h"
#include "support/plotcaptions.h"
#include "support/temproot.h"
#include "support/windows.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/texts.h"
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

QString sep() { return QString(platform::decimalSeparator()); }
QString dec(const char *text) { return QString::fromLatin1(text).replace('.', sep()); }

// A running engine on gas with nothing alarmed.
LiveValues quietValues() {
    LiveValues v;
    v.StatusWordA = 0;
    v.StatusWordB = 0x0086;
    v.EcuStateBits[1] = 1;
    v.EcuStateBits[2] = 1;
    v.EcuStateBits[7] = 1;
    v.EngineRpm = 820;
    v.PetrolTime = 3.2f;
    v.PetrolTimes = {3.2f, 3.25f, 3.0f, 0.0f};
    v.GasTimes = {3.9f, 3.91f, 4.0f, 4.5f};
    v.MapShown = v.MapValue = 350;
    v.GasPressure = 1250;
    v.DeltaP = 900;
    v.CoolantTemp = 80.5f;
    v.GasTemp = 30;
    v.BatteryVoltage = 13.8f;
    v.Nozzle = NozzleVerdict::Good;
    for (int channel : {0, 1, 2, 3, 4, 5, 10})
        v.GraphY[channel] = 150;
    return v;
}

void writePicture(const QString &path, const QColor &colour) {
    QImage picture(395, 306, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path, "BMP"));
}

struct Fixture {
    TempRoot root;
    Form1 form;
    Context &ctx = form.context();
    Frame12 &page = form.page<Frame12>();
    Frame4 &times = form.page<Frame4>();
    Fixture() {
        writePicture(root.systemFile(QStringLiteral("graf.bmp")), QColor(0, 0, 80));
        writePicture(root.systemFile(QStringLiteral("graf2.bmp")), QColor(80, 0, 0));
        for (int i = 0; i < 86; ++i)
            ctx.texts.LangText[i] = QStringLiteral("T%1").arg(i);
    }
    void show(const LiveValues &values) {
        ctx.live = values;
        displayLongFrame(ctx, page, times);
    }
    QString box(int i) const { return page.Text6[i]->text(); }
};

}  // namespace

class TestLivePages : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames() {
        Fixture f;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16}) {
            QVERIFY(f.form.findChild<QLineEdit *>(QStringLiteral("Text6(%1)").arg(i)));
            QVERIFY(f.form.findChild<QLabel *>(QStringLiteral("Label23(%1)").arg(i)));
        }
        for (const char *name : {"Command54", "Command58", "Command67", "Command56"})
            QVERIFY(f.form.findChild<QPushButton *>(QString::fromLatin1(name)));
        for (int i : {1, 2, 10, 11, 12, 13, 14, 15})
            QVERIFY(f.times.findChild<QLineEdit *>(QStringLiteral("Text1(%1)").arg(i)));
        for (int i : {0, 1, 7, 14, 21}) {
            QVERIFY(f.form.findChild<QLabel *>(QStringLiteral("Label25(%1)").arg(i)));
            QVERIFY(f.form.findChild<QLabel *>(QStringLiteral("Label26(%1)").arg(i)));
        }
        QCOMPARE(f.page.Label23[7]->text(), QStringLiteral("Twater"));
        QCOMPARE(f.times.Label4[3]->text(), QStringLiteral("PETROL INJ. 4"));
        QCOMPARE(f.times.Label5[0]->text(), QStringLiteral("GAS INJ. 1"));
        // The status box keeps its own name on the main window.
        QCOMPARE(f.form.findChild<QLineEdit *>(QStringLiteral("Text1(0)")), f.form.Text1[0]);
    }

    // The language file's captions reach the pages' controls by their names.
    void captionsFromTheLanguageFile() {
        TempRoot root;
        Form1 form;
        QVERIFY(form.load());
        const LanguageTexts &texts = form.context().texts;
        QVERIFY(!texts.Fields[9].isEmpty());
        QCOMPARE(form.page<Frame12>().Command58->text(), texts.Fields[9]);
        QCOMPARE(form.page<Frame4>().Command56->text(), texts.Fields[9]);
        QCOMPARE(form.page<Frame4>().Label14->text(), texts.Fields[23]);
        QCOMPARE(form.page<Frame4>().Label5[2]->text(), texts.Fields[65]);
        QCOMPARE(form.page<Frame12>().Label23[8]->text(), texts.Fields[68]);
        QCOMPARE(form.page<Frame12>().Command67->text(), texts.Fields[29]);
    }

    // Two-decimal texts follow the system's decimal separator, always two decimals.
    void twoDecimalTexts_data() {
        QTest::addColumn<float>("time");
        QTest::addColumn<QString>("shown");
        QTest::newRow("2.5") << 2.5f << dec("2.50");
        QTest::newRow("3") << 3.0f << dec("3.00");
        QTest::newRow("2.25") << 2.25f << dec("2.25");
        QTest::newRow("0") << 0.0f << dec("0.00");
        QTest::newRow("12.1") << 12.1f << dec("12.10");
    }
    void twoDecimalTexts() {
        QFETCH(float, time);
        QFETCH(QString, shown);
        Fixture f;
        LiveValues v = quietValues();
        v.PetrolTime = time;
        v.PetrolTimes[2] = time;
        v.GasTimes[0] = time;
        f.show(v);
        QCOMPARE(f.box(1), shown);
        QCOMPARE(f.box(2), shown);
        QCOMPARE(f.times.Text1[1]->text(), shown);
        QCOMPARE(f.times.Text1[11]->text(), shown);
        QCOMPARE(f.times.Text1[2]->text(), shown);
    }

    void valueBoxes() {
        Fixture f;
        LiveValues v = quietValues();
        f.show(v);
        QCOMPARE(f.box(0), QStringLiteral("820"));
        QCOMPARE(f.box(3), QStringLiteral("350"));
        QCOMPARE(f.box(4), QStringLiteral("1250"));
        QCOMPARE(f.box(5), QStringLiteral("900"));
        QCOMPARE(f.box(6), QStringLiteral("0"));
        QCOMPARE(f.box(16), QStringLiteral("134"));
        QCOMPARE(f.box(7), dec("80.5"));
        QCOMPARE(f.box(8), QStringLiteral("30"));
        QCOMPARE(f.box(9), dec("13.8"));
        QCOMPARE(f.box(10), QStringLiteral("T27"));
        QCOMPARE(f.times.Text1[12]->text(), dec("0.00"));
        QCOMPARE(f.times.Text1[15]->text(), dec("4.50"));

        // Newer firmware reports its enrichment where the battery was.
        f.ctx.blocks.VersionCode = 62;
        v.EcuEnrichPercent = -3;
        f.show(v);
        QCOMPARE(f.box(9), QStringLiteral("-3"));

        // Cut-off, the not-connected warning, no MAP.
        v.Rpm = RpmReading::CutOff;
        v.MapUsed = MapSource::None;
        f.show(v);
        QCOMPARE(f.box(0), QStringLiteral("C.OFF"));
        QCOMPARE(backColour(f.page.Text6[0]), colours::Black);
        QCOMPARE(f.box(3), QStringLiteral("-----"));
        QCOMPARE(f.box(5), QStringLiteral("-----"));
        v.Rpm = RpmReading::NotConnected;
        f.show(v);
        QCOMPARE(f.box(0), QStringLiteral(" N.C. "));
        QCOMPARE(backColour(f.page.Text6[0]), colours::LightRed);
    }

    // On petrol the gas box of the live page shows three blanks and is disabled, the
    // first gas box of the injection page two; the others blank on the switch bit only.
    void gasBoxesOnPetrol() {
        Fixture f;
        LiveValues v = quietValues();
        v.GasTimeOnPetrol = true;
        f.show(v);
        QCOMPARE(f.box(2), QStringLiteral("   "));
        QVERIFY(!f.page.Text6[2]->isEnabled());
        QCOMPARE(f.times.Text1[2]->text(), QStringLiteral("  "));
        QCOMPARE(f.times.Text1[13]->text(), dec("3.91"));
        v.EcuStateBits[2] = 0;
        f.show(v);
        for (int i : {13, 14, 15})
            QCOMPARE(f.times.Text1[i]->text(), QStringLiteral("  "));
        v.GasTimeOnPetrol = false;
        f.show(v);
        QVERIFY(f.page.Text6[2]->isEnabled());
        QCOMPARE(f.box(2), dec("3.90"));
    }

    void lamps_data() {
        QTest::addColumn<int>("indicators");  // frame byte 38
        QTest::addColumn<int>("stateBits");   // status word B
        QTest::addColumn<QColor>("tipIn");
        QTest::addColumn<QColor>("tipOut");
        QTest::addColumn<QColor>("rtp");
        QTest::newRow("all off") << 0 << 0 << colours::Black << colours::Black << colours::Black;
        QTest::newRow("tip-in on") << 0x04 << 0 << colours::LightGreen << colours::Black << colours::Black;
        QTest::newRow("tip-in warning") << 0x0C << 0 << colours::LightRed << colours::Black << colours::Black;
        QTest::newRow("warning alone") << 0x08 << 0 << colours::Black << colours::Black << colours::Black;
        QTest::newRow("tip-out warning") << 0x30 << 0 << colours::Black << colours::LightRed << colours::Black;
        QTest::newRow("R.T.P") << 0 << 0x8000 << colours::Black << colours::Black << colours::LightGreen;
        QTest::newRow("R.T.P with gas injectors") << 0 << 0x8080 << colours::Black << colours::Black << colours::Black;
    }
    void lamps() {
        QFETCH(int, indicators);
        QFETCH(int, stateBits);
        Fixture f;
        LiveValues v = quietValues();
        for (int i = 0; i < 16; ++i) {
            v.IndicatorBits[i] = i < 8 ? (indicators >> i) & 1 : 0;
            v.EcuStateBits[i] = (stateBits >> i) & 1;
        }
        f.show(v);
        QTEST(backColour(f.page.Text6[11]), "tipIn");
        QTEST(backColour(f.page.Text6[12]), "tipOut");
        QTEST(backColour(f.page.Text6[15]), "rtp");
    }

    // The fault button: grey without the fault flag, lit with it when the ECU holds
    // faults, unchanged with the flag alone.
    void faultButton_data() {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("position57");
        QTest::addColumn<int>("faultWord");
        QTest::addColumn<bool>("litBefore");
        QTest::addColumn<bool>("lit");
        QTest::newRow("no flag") << 0 << 128 << 1 << true << false;
        QTest::newRow("flag, position 57 = 128") << 1 << 128 << 0 << false << true;
        QTest::newRow("flag, fault word") << 1 << 16 << 3 << false << true;
        QTest::newRow("flag alone keeps grey") << 1 << 16 << 0 << false << false;
        QTest::newRow("flag alone keeps red") << 1 << 16 << 0 << true << true;
    }
    void faultButton() {
        QFETCH(int, flag);
        QFETCH(int, position57);
        QFETCH(int, faultWord);
        QFETCH(bool, litBefore);
        QFETCH(bool, lit);
        Fixture f;
        menu(f.ctx).showFaultButton(litBefore);
        f.ctx.blocks.ConfigBlock[57] = float(position57);
        f.ctx.blocks.DataBlock[8] = float(faultWord);
        LiveValues v = quietValues();
        v.ResetCauseBits[12] = flag;
        f.show(v);
        QCOMPARE(menu(f.ctx).FaultButtonLit, lit);
        QCOMPARE(backColour(menu(f.ctx).button("Command71")), lit ? colours::LightRed : colours::SubMenu);
    }

    // Two alarmed boxes share one counter: each changes colour every two frames.
    void alarmBlink() {
        Fixture f;
        LiveValues v = quietValues();
        v.CoolantAlarm = v.GasTempAlarm = true;
        QString seen;
        for (int frame = 0; frame < 8; ++frame) {
            f.show(v);
            v = f.ctx.live;  // the counter carries over
            seen += backColour(f.page.Text6[7]) == colours::Yellow ? 'Y' : 'B';
            seen += backColour(f.page.Text6[8]) == colours::Yellow ? 'Y' : 'B';
        }
        QCOMPARE(seen, QStringLiteral("BBBBYYYYBBBBYYYY"));
        QCOMPARE(backColour(f.page.Text6[4]), colours::Black);
        v.CoolantAlarm = v.GasTempAlarm = false;
        f.show(v);
        QCOMPARE(backColour(f.page.Text6[7]), colours::Black);
    }

    void fuelButtonAndVerdict_data() {
        QTest::addColumn<int>("petrolBit");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("nozzleText");
        QTest::newRow("gas, good") << 0 << int(NozzleVerdict::Good) << "T27";
        QTest::newRow("gas, low") << 0 << int(NozzleVerdict::Low) << "T71";
        QTest::newRow("gas, high") << 0 << int(NozzleVerdict::High) << "T70";
        QTest::newRow("petrol, dashes") << 1 << int(NozzleVerdict::Dashes) << "---------";
    }
    void fuelButtonAndVerdict() {
        QFETCH(int, petrolBit);
        QFETCH(int, verdict);
        Fixture f;
        LiveValues v = quietValues();
        v.FuelStateBits[5] = petrolBit;
        v.Nozzle = NozzleVerdict(verdict);
        f.show(v);
        const QString word = petrolBit ? QStringLiteral("T20") : QStringLiteral("T19");
        QCOMPARE(f.page.FuelButtonOnPetrol, petrolBit == 1);
        QCOMPARE(f.page.Command54->text(), word);
        QCOMPARE(backColour(f.page.Command54), petrolBit ? colours::LightRed : colours::LightGreen);
        QCOMPARE(f.ctx.live.LogRecord.FuelText, word);
        QTEST(f.box(10), "nozzleText");
    }

    // A decoded frame reaches the boxes: the decoder and the display agree.
    void decodedFrameShown() {
        Fixture f;
        LiveFrame frame;
        frame.bytes[0] = 0xE1;
        frame.bytes[18] = frame.bytes[19] = 0x55;
        frame.bytes[4] = 50000 & 0xFF;  // cut-off period
        frame.bytes[5] = 50000 >> 8;
        frame.bytes[2] = 5000 & 0xFF;   // 2.5 ms
        frame.bytes[3] = 5000 >> 8;
        frame.bytes[11] = 29;           // coolant sensor out of range
        frame.bytes[20] = 100;
        frame.bytes[12] = 1692 & 0xFF;  // P1 1000 mbar
        frame.bytes[13] = 1692 >> 8;
        decodeLongFrame(frame, decodeInputsFrom(f.ctx.blocks), f.ctx.live);
        displayLongFrame(f.ctx, f.page, f.times);
        QCOMPARE(f.box(0), QStringLiteral("C.OFF"));
        QCOMPARE(f.box(1), dec("2.50"));
        QCOMPARE(f.ctx.live.AlarmBlinkCount, 1);
    }

    // Double-clicks on the value boxes assign and release the panes.
    void paneAssignment() {
        Fixture f;
        auto click = [&](int box) { f.page.valueBoxDoubleClicked(box); };
        click(0);
        click(1);
        click(3);
        QCOMPARE(textColour(f.page.Text6[3]), colours::White);
        QCOMPARE(f.page.Label25[21]->text(), QStringLiteral("MAP"));
        const QStringList mapScale{"1800", "1500", "1200", "900", "600", "300", "0"};
        for (int k = 0; k < 7; ++k)
            QCOMPARE(f.page.Label25[20 - k]->text(), mapScale[k]);
        QCOMPARE(f.page.graphs.ChannelPane[3], 3);

        // Releasing pane 1 makes it the next one taken.
        click(0);
        QCOMPARE(f.page.graphs.PaneInUse[1], 0);
        QCOMPARE(f.page.graphs.PaneChannel[1], 0);  // kept after the release
        QCOMPARE(textColour(f.page.Text6[0]), colours::LightGreen);
        QCOMPARE(f.page.Label25[0]->text(), QStringLiteral(" "));
        QCOMPARE(f.page.Picture1->backgroundFile(), QStringLiteral("graf.bmp"));
        QCOMPARE(f.page.Picture1->drawWidth(), 2);
        click(10);
        QCOMPARE(f.page.graphs.ChannelPane[10], 1);
        QCOMPARE(textColour(f.page.Text6[10]), colours::LightRed);
        QCOMPARE(f.page.Label25[0]->text(), QStringLiteral("Nozul"));
        QCOMPARE(f.page.Label25[7]->text(), dec("7.5"));
        QCOMPARE(f.page.Label25[1]->text(), dec("52.5"));
        QCOMPARE(f.page.Picture1->backgroundFile(), QStringLiteral("graf2.bmp"));
        QCOMPARE(f.page.Picture1->drawWidth(), 3);

        // All four in use: a fifth box changes nothing; a graphed box releases.
        click(4);
        QCOMPARE(f.page.graphs.ChannelPane[4], 4);
        click(5);
        QCOMPARE(f.page.graphs.ChannelPane[5], 0);
        QCOMPARE(textColour(f.page.Text6[5]), colours::LightGreen);
        click(4);
        QCOMPARE(f.page.graphs.PaneInUse[4], 0);

        // Boxes that are not graphs do nothing; the status words open the window.
        const GraphPaneState before = f.page.graphs;
        for (int box : {7, 8, 9, 11, 12, 15})
            click(box);
        QCOMPARE(f.page.graphs.ChannelPane, before.ChannelPane);
        QVERIFY(!f.form.page<Form5>().isVisible());
        click(16);
        QVERIFY(f.form.page<Form5>().isVisible());
        QVERIFY(f.form.page<Form5>().Timer1->enabled());
        QCOMPARE(f.page.graphs.PaneInUse, before.PaneInUse);
        f.form.page<Form5>().Command1->click();
        QVERIFY(!f.form.page<Form5>().isVisible());
        QVERIFY(!f.form.page<Form5>().Timer1->enabled());
    }

    // A missing picture leaves the built-in grid; the release still happens.
    void missingPictureKeepsTheGrid() {
        Fixture f;
        QFile::remove(f.root.systemFile(QStringLiteral("graf.bmp")));
        f.page.valueBoxDoubleClicked(0);
        f.page.valueBoxDoubleClicked(0);
        QCOMPARE(f.page.graphs.PaneInUse[1], 0);
        QCOMPARE(f.page.Picture1->backgroundFile(), QString());
        QCOMPARE(f.page.Picture1->image().pixelColor(0, 4), QColor(0, 64, 0));
        QCOMPARE(f.page.Label25[3]->text(), QStringLiteral(" "));
    }

    void doubleClickReachesTheBox() {
        Fixture f;
        f.form.show();
        f.page.show();
        QTest::mouseDClick(f.page.Text6[2], Qt::LeftButton);
        QCOMPARE(f.page.graphs.ChannelPane[2], 1);
    }

    // Each scale caption stands at the row where the frame engine draws its value, for
    // every channel on every pane, at the window's own size and larger; the titles keep
    // their trace's hue in a shade that reads on the page.
    void scaleCaptionsStandAtTheirValuesRows() {
        Fixture f;
        f.form.show();
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        struct Scale {
            int channel;
            std::array<double, 7> values;  // top to bottom
        };
        const Scale scales[] = {
            {0, {6000, 5000, 4000, 3000, 2000, 1000, 0}},
            {1, {24, 20, 16, 12, 8, 4, 0}},
            {2, {24, 20, 16, 12, 8, 4, 0}},
            {3, {1800, 1500, 1200, 900, 600, 300, 0}},
            {4, {3000, 2500, 2000, 1500, 1000, 500, 0}},
            {5, {1800, 1500, 1200, 900, 600, 300, 0}},
            {10, {52.5, 45, 37.5, 30, 22.5, 15, 7.5}},
        };
        auto misplaced = [&] {
            QStringList wrong;
            QApplication::processEvents();
            for (int pane = 1; pane <= 4; ++pane) {
                if (f.page.graphs.PaneInUse[pane] == 0)
                    continue;
                const int channel = f.page.graphs.PaneChannel[pane];
                for (const Scale &scale : scales) {
                    if (scale.channel != channel)
                        continue;
                    for (int k = 1; k <= 7; ++k) {
                        QLabel *caption = f.page.paneScaleLabel(pane, k);
                        const double value = scale.values[k - 1];
                        if (caption->text() != platform::numberText(value))
                            wrong << QStringLiteral("pane %1 caption %2 reads %3").arg(pane).arg(k).arg(caption->text());
                        const QString off = captionMisplaced(f.page.panePicture(pane), caption, Qt::Vertical,
                                                             graphRow(channel, value));
                        if (!off.isEmpty())
                            wrong << QStringLiteral("pane %1 channel %2: %3").arg(pane).arg(channel).arg(off);
                    }
                }
            }
            return wrong.join(QStringLiteral("; "));
        };
        // Channels 0..3 on panes 1..4, then 4, 5 and 10 on panes 1..3.
        for (const std::vector<int> &boxes : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{4, 5, 10}}) {
            for (int box : boxes)
                f.page.valueBoxDoubleClicked(box);
            QCOMPARE(misplaced(), QString());
            const QSize before = f.page.Picture1->size();
            f.form.resize(1600, 1100);
            QVERIFY(QTest::qWaitFor([&] { return f.page.Picture1->size() != before; }, 5000));
            QCOMPARE(misplaced(), QString());
            f.form.resize(1024, 700);
            QVERIFY(QTest::qWaitFor([&] { return f.page.Picture1->size() == before; }, 5000));
            for (int box : boxes)
                f.page.valueBoxDoubleClicked(box);
        }
        for (int pane = 1; pane <= 4; ++pane) {
            const QColor title = textColour(f.page.paneTitle(pane));
            QVERIFY2(colours::contrast(title, colours::PageBlue) >= colours::ReadableText,
                     qPrintable(title.name()));
            QCOMPARE(title, colours::readableOn(Frame12::paneColour(pane), colours::PageBlue));
        }
    }

    // The page as the fitter sees it once its opener has put it in the menus' place, in
    // both shipped languages, with the status words the access code uncovers and
    // without, at the window's own size and larger. Every grid line of every pane shows
    // on screen whatever size the window gives the panes: the built-in grid, the
    // released pane's picture and the nozzle scale's. The scale's captions stand right
    // against their picture. The panes take the room the page has: at 1024 x 700 no band
    // of empty page wider than a margin beside, between or below them; on a larger
    // window they keep together at their own size at most, the room left over right of
    // and below the page's contents. Every text reads and shows whole.
    void gridLinesShowAtEverySize_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("accessCode");
        for (const char *language : {"TURKCE", "ENGLISH"})
            for (const bool code : {false, true})
                QTest::addRow("%s, %s", language, code ? "access code" : "no access code")
                    << QString::fromLatin1(language) << code;
    }
    void gridLinesShowAtEverySize() {
        QFETCH(QString, language);
        QFETCH(bool, accessCode);
        TempRoot root;  // the shipped pictures and language files
        Form1 form;
        Context &ctx = form.context();
        ctx.texts.LangIndex = language == QLatin1String("TURKCE") ? 0 : 1;
        QVERIFY(!langyukle(ctx, language));
        Frame12 &page = form.page<Frame12>();
        if (accessCode)
            page.uncoverStatusBoxes();
        page.showFuelButton(true, ctx.texts.LangText[20]);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // As the opener shows it: the page first, then the main row goes. The window
        // keeps its size meanwhile.
        page.show();
        form.menukapat();
        QCOMPARE(form.size(), QSize(1024, 700));
        // Pane 1 keeps the built-in grid; pane 2 shows graf.bmp after a release; pane 3
        // the nozzle scale's graf2.bmp; pane 4 a channel on the built-in grid.
        for (int box : {0, 1, 1, 2, 10, 3})
            page.valueBoxDoubleClicked(box);
        QCOMPARE(page.panePicture(1)->backgroundFile(), QString());
        QCOMPARE(page.panePicture(2)->backgroundFile(), QStringLiteral("graf.bmp"));
        QCOMPARE(page.panePicture(3)->backgroundFile(), QStringLiteral("graf2.bmp"));
        const auto paneRows = [](int pane) {
            QList<int> rows;
            for (int y = pane == 3 ? 3 : 4; y <= (pane == 3 ? 303 : 280); y += pane == 3 ? 30 : 23)
                rows << y;
            return rows;
        };

        // Where things stand on the page: a control, a label's text, a pane's picture as
        // shown, and a pane with its title and captions.
        const auto onPage = [&](QWidget *w) { return QRect(w->mapTo(&page, QPoint(0, 0)), w->size()); };
        const auto textOnPage = [&](QLabel *label) {
            return QRect(onPage(label).topLeft(),
                         QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
        };
        const auto pictureOnPage = [&](int pane) {
            PictureBox *picture = page.panePicture(pane);
            const QPoint from = picture->mapTo(&page, picture->shownPoint(QPointF(0, 0)).toPoint());
            const QPoint to = picture->mapTo(&page, picture->shownPoint(QPointF(395, 306)).toPoint());
            return QRect(from, QSize(to.x() - from.x(), to.y() - from.y()));
        };
        const auto paneOnPage = [&](int pane) {
            QRect shown = pictureOnPage(pane) | textOnPage(page.paneTitle(pane));
            for (int k = 1; k <= 7; ++k)
                shown |= onPage(page.paneScaleLabel(pane, k));
            return shown;
        };
        // The value boxes with their captions and the buttons beside the panes.
        const auto controlsOnPage = [&] {
            QRect shown;
            for (const auto &[box, control] : page.Text6.items())
                if (control->isVisible())
                    shown |= onPage(control) | textOnPage(page.Label23[box]);
            for (QWidget *button : {page.Command54, page.Command67, page.Command58})
                shown |= onPage(button);
            return shown;
        };
        // A margin of the page, with a pixel or two the layout may round.
        constexpr int Margin = 16;

        // What is wrong with the page as shown now; the bands right of and below its
        // contents only where the window is the tool's own size.
        const auto shownWrong = [&](bool ownSize) {
            QApplication::processEvents();
            QStringList wrong;
            for (int pane = 1; pane <= 4; ++pane) {
                PictureBox *picture = page.panePicture(pane);
                const QImage shown = picture->grab().toImage();
                // A grid pixel within a screen pixel of where the line's place shows.
                const auto lineNear = [&](const QPointF &at, bool column) {
                    const QPointF p = picture->shownPoint(at);
                    for (int d = -1; d <= 1; ++d) {
                        const QPoint q = column ? QPoint(int(p.x()) + d, int(p.y())) : QPoint(int(p.x()), int(p.y()) + d);
                        if (shown.rect().contains(q) && shown.pixelColor(q).green() >= 64)
                            return true;
                    }
                    return false;
                };
                for (int y : paneRows(pane))
                    for (int x : {50, 250})
                        if (!lineNear(QPointF(x, y), false))
                            wrong << QStringLiteral("pane %1 row %2 at column %3").arg(pane).arg(y).arg(x);
                for (int x : {104, 203, 303})
                    if (!lineNear(QPointF(x, 150), true))
                        wrong << QStringLiteral("pane %1 column %2").arg(pane).arg(x);
                // The captions end where the picture begins, as near as the layout's spacing.
                const int shownLeft = pictureOnPage(pane).left();
                for (int k = 1; k <= 7; ++k) {
                    QLabel *caption = page.paneScaleLabel(pane, k);
                    const int right = onPage(caption).right() + 1;
                    if (shownLeft - right < 0 || shownLeft - right > 10)
                        wrong << QStringLiteral("pane %1 caption \"%2\" %3 pixels left of the picture")
                                     .arg(pane).arg(caption->text()).arg(shownLeft - right);
                }
                const QSize size = pictureOnPage(pane).size();
                if (size.width() > 395 || size.height() > 306)
                    wrong << QStringLiteral("pane %1 shown at %2 x %3, past its own size")
                                 .arg(pane).arg(size.width()).arg(size.height());
            }
            // The bands of empty page around and between the value boxes and the panes.
            const QRect controls = controlsOnPage();
            const auto band = [&](const char *where, int width, bool checked = true) {
                if (checked && width > Margin)
                    wrong << QStringLiteral("%1 pixels of empty page %2")
                                 .arg(width)
                                 .arg(QLatin1String(where));
            };
            band("above the value boxes", controls.top());
            band("left of the value boxes", controls.left());
            band("above the panes", paneOnPage(1).top());
            for (const auto &[left, right] : {std::pair{1, 2}, std::pair{3, 4}}) {
                const QRect a = paneOnPage(left), b = paneOnPage(right);
                band("between the value boxes and the panes", a.left() - controls.right() - 1);
                band("between two panes side by side", b.left() - a.right() - 1);
                band("right of the panes", page.width() - b.right() - 1, ownSize);
            }
            band("between two panes one above the other", paneOnPage(3).top() - paneOnPage(1).bottom() - 1);
            const int foot = std::max(paneOnPage(3).bottom(), controls.bottom());
            band("below the panes", page.height() - foot - 1, ownSize);
            wrong += unreadable(&page);
            wrong += cutOff(&page);
            return wrong.join(QStringLiteral("; "));
        };

        for (const QSize &size : {QSize(1024, 700), QSize(1100, 760), QSize(1280, 800), QSize(1600, 1000)}) {
            form.resize(size);
            QVERIFY2(QTest::qWaitFor([&] { return page.width() == size.width(); }, 5000), "the page resized");
            const QString wrong = shownWrong(size == QSize(1024, 700));
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("at %1 x %2: %3").arg(size.width()).arg(size.height()).arg(wrong)));
            QCOMPARE(form.size(), size);
            const QSize pane = pictureOnPage(1).size();
            QVERIFY2(pane.width() >= 395 / 2, "the pane shows at half its size or more");
            if (size == QSize(1024, 700))  // more than they had above a row of buttons
                QVERIFY2(pane.width() >= 350,
                         qPrintable(QStringLiteral("%1 x %2").arg(pane.width()).arg(pane.height())));
            if (size.height() >= 800)  // room for the panes' own size
                QCOMPARE(pane, QSize(395, 306));
        }
    }

    // One column per frame on every pane in use; none in use keeps the column at 3.
    void graphSegments() {
        Fixture f;
        LiveValues v = quietValues();
        v.GraphY[4] = 100;
        f.ctx.live = v;
        drawGraphSegment(f.page, f.ctx.live);
        QCOMPARE(f.page.graphs.GraphX, 3);

        // Only pane 4 in use: put three boxes on panes 1..3 and take them off again.
        for (int box : {0, 1, 2, 4})
            f.page.valueBoxDoubleClicked(box);
        for (int box : {0, 1, 2})
            f.page.valueBoxDoubleClicked(box);
        const QImage blank = f.page.Picture1->image();
        drawGraphSegment(f.page, f.ctx.live);  // the first point: nothing drawn
        QCOMPARE(f.page.graphs.GraphX, 4);
        QCOMPARE(f.page.graphs.PanePrevValid[4], 1);
        const QImage firstPoint = f.page.Picture5->image();
        v.GraphY[4] = 120;
        f.ctx.live = v;
        drawGraphSegment(f.page, f.ctx.live);
        QCOMPARE(f.page.graphs.GraphX, 5);
        const QImage drawn = f.page.Picture5->image();
        QVERIFY(drawn != firstPoint);
        QCOMPARE(drawn.pixelColor(5, 120), colours::LightCyan);
        QCOMPARE(f.page.Picture1->image(), blank);

        // The column wraps at 392 with every pane cleared.
        f.page.graphs.GraphX = 391;
        drawGraphSegment(f.page, f.ctx.live);
        QCOMPARE(f.page.graphs.GraphX, 3);
        QVERIFY(f.page.Picture5->image().pixelColor(5, 120) != colours::LightCyan);
    }

    // Where the MAP box shows "-----" the MAP and DeltaP traces have a gap: nothing is
    // drawn for those frames, and the trace starts afresh from the next value instead of
    // joining across.
    void noMapLeavesAGapInTheTrace() {
        Fixture f;
        f.page.valueBoxDoubleClicked(3);
        f.page.valueBoxDoubleClicked(5);
        auto frame = [&](std::optional<int> row) {
            LiveValues v = quietValues();
            v.GraphY[3] = row;
            v.GraphY[5] = row;
            f.ctx.live = v;
            drawGraphSegment(f.page, f.ctx.live);
        };
        auto drawnColumns = [&](int pane) {
            QList<int> columns;
            const QImage image = f.page.panePicture(pane)->image();
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixelColor(x, y) == Frame12::paneColour(pane)) {
                        columns << x;
                        break;
                    }
            return columns;
        };
        // Columns 4, 5: a line; 6..8: no MAP; 9: the trace starts again; 10: a line.
        for (std::optional<int> row : {std::optional(100), std::optional(100), std::optional<int>(),
                                       std::optional<int>(), std::optional<int>(), std::optional(200),
                                       std::optional(200)})
            frame(row);
        QCOMPARE(f.page.graphs.GraphX, 10);
        // The segments' square ends reach a pixel past their points; the middle of the gap
        // stays clear, on every row.
        for (int pane : {1, 2}) {
            const QList<int> columns = drawnColumns(pane);
            QVERIFY(columns.contains(5));
            QVERIFY(columns.contains(10));
            QVERIFY2(!columns.contains(7), qPrintable(QStringLiteral("pane %1 drew in the gap").arg(pane)));
            QCOMPARE(f.page.panePicture(pane)->image().pixelColor(5, 100), Frame12::paneColour(pane));
            QCOMPARE(f.page.panePicture(pane)->image().pixelColor(10, 200), Frame12::paneColour(pane));
        }
    }

    // A frame repaints only what changed: the same values again leave every box, lamp,
    // button and the status box alone, and the graphs' new column repaints the four
    // panes, not the page beneath them; on either fuel, whose button greys on a faded
    // face on petrol.
    void sameValuesRepaintOnlyTheNewColumn_data() {
        QTest::addColumn<int>("petrolBit");
        QTest::newRow("on gas") << 0;
        QTest::newRow("on petrol") << 1;
    }
    void sameValuesRepaintOnlyTheNewColumn() {
        QFETCH(int, petrolBit);
        Fixture f;
        f.form.show();
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        for (int box : {0, 1, 3, 10})
            f.page.valueBoxDoubleClicked(box);
        auto frame = [&] {
            // As the receive event and the frame engine show a frame.
            f.ctx.status.showStatus(StatusTone::Connected, QStringLiteral(" (COM3)"));
            LiveValues v = quietValues();
            v.FuelStateBits[5] = petrolBit;
            f.show(v);
            drawGraphSegment(f.page, f.ctx.live);
            repaintPending();
        };
        frame();
        frame();
        PaintCounter counter;
        frame();
        QCOMPARE(counter.painted().join(QLatin1Char(' ')), QStringLiteral("Picture1 Picture3 Picture4 Picture5"));
    }

    // A control given the colours it already has changes nothing: no palette set anew,
    // no repaint. Every setter a frame reaches, with each colour it gives: a fuel button
    // (its caption its own or given; petrol's face fades while greyed), a box's ground,
    // the status line's tone, a caption, a value on the ground of its alarm.
    void sameColoursChangeNothing() {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("BENZIN"), &window);
        auto *box = new QLineEdit(QStringLiteral("1250"), &window);
        auto *label = new QLabel(QStringLiteral("RPM"), &window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(button), static_cast<QWidget *>(box), static_cast<QWidget *>(label)})
            layout->addWidget(w);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        struct Setter {
            const char *what;
            QWidget *control;
            std::function<void()> set;
        };
        const std::vector<Setter> setters{
            {"petrol button", button, [&] { setButtonColour(button, colours::LightRed); }},
            {"gas button", button, [&] { setButtonColour(button, colours::LightGreen); }},
            {"petrol indicator", button, [&] { setButtonColour(button, colours::LightRed, colours::Black); }},
            {"gas indicator", button, [&] { setButtonColour(button, colours::LightGreen, colours::Black); }},
            {"lamp", box, [&] { setBackColour(box, colours::LightRed); }},
            {"status", box, [&] { setReadableTextColour(box, colours::LightRed, QPalette::Base); }},
            {"caption", label, [&] { setCaptionColour(label, colours::LightRed); }},
            {"alarm", box, [&] { setReadableColours(box, colours::Yellow, colours::LightGreen); }},
        };
        QStringList changed;
        for (const Setter &setter : setters) {
            setter.set();
            repaintPending();
            PaintCounter counter;
            const QPalette before = setter.control->palette();
            setter.set();
            repaintPending();
            if (!setter.control->palette().isCopyOf(before))
                changed << QStringLiteral("%1: palette set anew").arg(QLatin1String(setter.what));
            if (!counter.painted().isEmpty())
                changed << QStringLiteral("%1: %2 painted").arg(QLatin1String(setter.what), counter.painted().join(' '));
        }
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    }

    // A colour written to a control is its own even when it equals the colour the
    // control inherits: a later change of the page's colours leaves it alone.
    void writtenColoursStayTheControlsOwn() {
        QWidget page;
        auto *box = new QLineEdit(&page);
        setTextColour(&page, colours::White);
        setBackColour(&page, colours::Black);
        setTextColour(box, colours::White);
        setBackColour(box, colours::Black);
        setTextColour(&page, colours::LightRed);
        setBackColour(&page, colours::Yellow);
        QCOMPARE(textColour(box), colours::White);
        QCOMPARE(backColour(box), colours::Black);
        QVERIFY(box->autoFillBackground());
    }

    // A value box that another hand wrote gets its value back on the next frame, though
    // the value is the same.
    void sameValueRewritesAnOverwrittenBox() {
        Fixture f;
        f.show(quietValues());
        f.page.Text6[3]->setText(QStringLiteral("x"));
        f.times.Text1[1]->setText(QStringLiteral("x"));
        f.show(quietValues());
        QCOMPARE(f.box(3), QStringLiteral("350"));
        QCOMPARE(f.times.Text1[1]->text(), dec("3.20"));
    }

    // The panes draw on their own 395 x 306 pixels at every window size; only the
    // painting on screen is scaled. An 820 rpm idle lands on row 303 - 820 \ 22 = 266.
    void tracePixelsAtEveryWindowSize() {
        Fixture f;
        f.form.show();
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        QCOMPARE(f.form.size(), QSize(1024, 700));
        PictureBox &pane = *f.page.Picture1;
        const QSize surface(395, 306);
        const int idleRow = 303 - 820 / 22;
        LiveValues v = quietValues();
        v.GraphY[0] = idleRow;
        v.GraphY[10] = 243 - 4 * 10;
        f.ctx.live = v;

        // Where row y of the surface shows on the pane's screen, and whether the trace
        // stands there in column x.
        auto traceOnScreen = [&](int x, int y) {
            const QImage shown = pane.grab().toImage();
            const QPointF at = pane.shownPoint(QPointF(x, y));
            const int column = int(at.x()), row = int(at.y());
            for (int r = row - 3; r <= row + 3; ++r)
                if (r >= 0 && r < shown.height() && shown.pixelColor(column, r).red() > 200 &&
                    shown.pixelColor(column, r).green() < 80)
                    return true;
            return false;
        };
        auto drawTwoColumns = [&] {
            drawGraphSegment(f.page, f.ctx.live);
            drawGraphSegment(f.page, f.ctx.live);
            QApplication::processEvents();
        };

        // At the default size, after a release and a new assignment (which load the pane's
        // picture while the pane is small on screen), and with "Nozul" on a pane.
        f.page.valueBoxDoubleClicked(0);
        f.page.valueBoxDoubleClicked(0);
        f.page.valueBoxDoubleClicked(0);
        f.page.valueBoxDoubleClicked(10);
        QVERIFY(pane.width() < surface.width());  // the pane shows smaller than it draws
        drawTwoColumns();
        for (int p : {1, 2})
            QCOMPARE(f.page.panePicture(p)->image().size(), surface);
        const int x = f.page.graphs.GraphX;
        QCOMPARE(pane.image().pixelColor(x, idleRow), colours::LightRed);
        QCOMPARE(f.page.Picture3->image().pixelColor(x, *v.GraphY[10]), colours::Yellow);
        QVERIFY2(traceOnScreen(x, idleRow), "idle trace on screen at the default size");
        QVERIFY(!traceOnScreen(x, 150));

        // A larger window shows the same surface larger.
        const QSize before = pane.size();
        f.form.resize(1600, 1100);
        QVERIFY(QTest::qWaitFor([&] { return pane.size() != before; }, 5000));
        drawTwoColumns();
        QCOMPARE(pane.image().size(), surface);
        QCOMPARE(pane.image().pixelColor(f.page.graphs.GraphX, idleRow), colours::LightRed);
        QVERIFY2(traceOnScreen(f.page.graphs.GraphX, idleRow), "idle trace on screen after the resize");
    }

    // The status window: default flags, an inverted row, a reset cause, ST2 RESET.
    void statusWindow() {
        Fixture f;
        Form5 &w = f.form.page<Form5>();
        w.refresh();
        for (int k : {0, 1, 3, 5, 6, 7, 9, 10, 11, 12}) {
            QCOMPARE(w.Text1[k]->text(), QStringLiteral("NOT"));
            QCOMPARE(backColour(w.Text1[k]), colours::LightRed);
        }
        QCOMPARE(w.Text1[2]->text(), QStringLiteral("BENZIN"));
        for (int k : {4, 8, 13}) {
            QCOMPARE(w.Text1[k]->text(), QStringLiteral("OK"));
            QCOMPARE(backColour(w.Text1[k]), colours::LightGreen);
        }
        for (int b : {0, 1, 2, 3, 4, 5, 6, 7, 14, 15}) {
            QCOMPARE(w.Text2[b]->text(), QStringLiteral("NOT"));
            QCOMPARE(backColour(w.Text2[b]), colours::LightGreen);
        }
        f.ctx.live.ResetCauseBits[15] = 1;
        f.ctx.live.ResetCauseBits[10] = 1;
        f.ctx.live.EcuStateBits[14] = 1;
        f.ctx.live.EcuStateBits[2] = 1;
        f.ctx.live.EcuStateBits[15] = 1;
        w.refresh();
        QCOMPARE(w.Text2[15]->text(), QStringLiteral("OK"));
        QCOMPARE(backColour(w.Text2[15]), colours::LightRed);
        QCOMPARE(w.Text1[13]->text(), QStringLiteral("NOT"));
        QCOMPARE(backColour(w.Text1[13]), colours::LightRed);
        QCOMPARE(w.Text1[2]->text(), QStringLiteral("GAZ"));
        QCOMPARE(w.Label1[4]->text(), QStringLiteral("Anormal basınç "));
        QCOMPARE(w.Label2[14]->text(), QStringLiteral("Illegal opcode"));

        // ST2 RESET posts the clear over the running log, which goes on after it; a
        // second press before the clear keeps the log to go back to.
        f.ctx.jobs.JobCode = JobDataLog;
        w.Command2->click();
        QCOMPARE(f.ctx.jobs.JobCode, JobClearFaults);
        QCOMPARE(f.ctx.jobs.JobAfterClear, int(JobDataLog));
        w.Command2->click();
        QCOMPARE(f.ctx.jobs.JobAfterClear, int(JobDataLog));
    }

    // The fuel button saves the job to resume, but never a switch still under way: a
    // second click while 327 or 331 is pending must not bring the switch back forever.
    void fuelClickSavesTheJob_data() {
        QTest::addColumn<bool>("onPetrol");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("savedBefore");
        QTest::addColumn<int>("posted");
        QTest::addColumn<int>("saved");
        QTest::newRow("gas, logging") << false << 29 << 0 << 328 << 29;
        QTest::newRow("petrol, idle") << true << 0 << 7 << 330 << 0;
        QTest::newRow("during 327") << true << 327 << 29 << 330 << 29;
        QTest::newRow("during 331") << false << 331 << 0 << 328 << 0;
    }
    void fuelClickSavesTheJob() {
        QFETCH(bool, onPetrol);
        QFETCH(int, pending);
        QFETCH(int, savedBefore);
        Fixture f;
        f.page.showFuelButton(onPetrol, QString());
        f.ctx.jobs.JobCode = pending;
        f.ctx.jobs.SavedJobCode = savedBefore;
        f.page.Command54->click();
        QVERIFY(!f.page.Command54->isEnabled());
        QTEST(f.ctx.jobs.JobCode, "posted");
        QTEST(f.ctx.jobs.SavedJobCode, "saved");
    }

    // The switching jobs' codes without a port: what each posts next.
    void switchJobsPostTheNextCode_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("exitPending");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("endsFrame");
        QTest::newRow("328 → 327") << 328 << 29 << 0 << 327 << true;
        QTest::newRow("327 → saved") << 327 << 29 << 0 << 29 << true;
        QTest::newRow("327 on exit → 23") << 327 << 29 << 1 << 23 << true;
        QTest::newRow("330 → 331") << 330 << 0 << 0 << 331 << true;
        QTest::newRow("331 → saved") << 331 << 29 << 0 << 29 << true;
        QTest::newRow("331 never resumes a switch") << 331 << 327 << 0 << 0 << true;
        QTest::newRow("133 → 134") << 133 << 0 << 0 << 134 << false;
        QTest::newRow("134 → 0") << 134 << 0 << 0 << 0 << false;
        QTest::newRow("115 → 0") << 115 << 0 << 0 << 0 << true;
        QTest::newRow("115 → the job it was posted over") << 115 << 29 << 0 << 29 << true;
        QTest::newRow("27 stays") << 27 << 0 << 0 << 27 << false;
        QTest::newRow("29 stays") << 29 << 0 << 0 << 29 << false;
    }
    void switchJobsPostTheNextCode() {
        QFETCH(int, job);
        QFETCH(int, saved);
        QFETCH(int, exitPending);
        Fixture f;
        const FrameEngine::Job *handler = f.ctx.engine.job(Branch::Long, JobCode(job));
        QVERIFY(handler);
        f.ctx.jobs.JobCode = job;
        // The job a switch resumes, or the one the fault clear was posted over.
        f.ctx.jobs.SavedJobCode = saved;
        f.ctx.jobs.JobAfterClear = saved;
        f.ctx.jobs.LiveExitPending = exitPending;
        f.ctx.link.RequestMode = ModeLiveStream;
        f.page.Command54->setEnabled(false);
        const FrameFlow flow = (*handler)(LiveFrame{});
        QTEST(f.ctx.jobs.JobCode, "next");
        QTEST(flow == FrameFlow::End, "endsFrame");
        QCOMPARE(f.ctx.jobs.LiveExitPending, 0);
        if (job >= 327)
            QVERIFY(f.page.Command54->isEnabled());
        if (job == 27)
            QCOMPARE(f.ctx.link.RequestMode, ModeIdle);
    }

    // The long branch's order: a code posted for a later test runs in the same frame,
    // one for an earlier test on the next frame; a job that ends the frame draws no
    // graph column.
    void dispatchOrder_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("stateBits");  // status word B of every frame
        QTest::addColumn<QList<int>>("codes");  // JobCode after each frame
        QTest::addColumn<QList<int>>("columns");  // GraphX after each frame
        QTest::newRow("133 then 134 next frame") << 133 << 0 << QList<int>{134, 0, 0} << QList<int>{4, 5, 6};
        QTest::newRow("exit: 328, 327, 23") << 328 << 0 << QList<int>{327, 23, 0} << QList<int>{3, 3, 4};
        QTest::newRow("gas: 330, 331, saved") << 330 << 0 << QList<int>{331, 29, 29} << QList<int>{3, 3, 4};
        QTest::newRow("21 runs 75 in the same frame") << 21 << 0 << QList<int>{22, 0, 0} << QList<int>{4, 5, 6};
        QTest::newRow("21, 75 sends and ends") << 21 << 0x80 << QList<int>{22, 0, 0} << QList<int>{3, 4, 5};
    }
    void dispatchOrder() {
        QFETCH(int, job);
        QFETCH(int, stateBits);
        QFETCH(QList<int>, codes);
        QFETCH(QList<int>, columns);
        Fixture f;
        f.page.valueBoxDoubleClicked(0);
        f.ctx.link.RequestMode = ModeLiveStream;
        f.ctx.jobs.JobCode = job;
        f.ctx.jobs.SavedJobCode = JobDataLog;
        f.ctx.jobs.LiveExitPending = job == 328 ? 1 : 0;
        LiveFrame frame;
        frame.bytes[0] = 0xE1;
        frame.bytes[18] = frame.bytes[19] = 0x55;
        frame.bytes[36] = stateBits;
        QList<int> seenCodes, seenColumns;
        for (int i = 0; i < 3; ++i) {
            f.ctx.link.RequestMode = ModeLiveStream;  // job 23 ends the stream; later frames still test
            calcul(f.ctx, frame);
            seenCodes << f.ctx.jobs.JobCode;
            seenColumns << f.page.graphs.GraphX;
        }
        QCOMPARE(seenCodes, codes);
        QCOMPARE(seenColumns, columns);
    }
};

QTEST_MAIN(TestLivePages)
#include "test_livepages.moc"
