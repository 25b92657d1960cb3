#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/timerbank.h"
#include "settings/configpanel.h"
#include "settings/ecublocks.h"
#include "settings/frame32.h"
#include "settings/frame6.h"
#include "settings/frame9.h"
#include "settings/userfilespage.h"
#include "shell/mainmenu.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "ui/messages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The configuration pages against the simulated ECU: the shared opener, the steppers,
// the exit into the User files page and what SAVE then writes.
namespace {

// A 1.10 ECU (no bit-0 rule on its writes) with settings every page can show.
void fillEcu(ecusim::Engine &ecu) {
    for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
        ecu.config[i] = (7 * i + 3) % 200;
    const std::pair<int, int> config[] = {{7, 253}, {8, 129}, {9, 150}, {10, 160}, {72, 110},
                                          {57, 128}, {58, 0},   {52, 10},  {39, 208}, {40, 7},
                                          {73, 200}, {74, 0}};
    for (const auto &[position, value] : config)
        ecu.config[position] = value;
    for (int i = 0; i < ecusim::Engine::DataWords; ++i)
        ecu.data[i] = 0;
    ecu.data[0] = ecu.data[3] = ecu.data[5] = 16384;
    ecu.data[16] = 7800;  // 3.9 ms minimum gas time
    ecu.setVersionCode(62);
}

// YAPILANDIRMA, then one of its buttons.
void openFromMenu(LinkRig &rig, const char *button) {
    rig.form->Command12->click();
    menu(rig.ctx()).button(button)->click();
}

QStringList differences(const std::array<int, 75> &before, const std::array<int, 75> &after) {
    QStringList changed;
    for (int i = 0; i < 75; ++i)
        if (before[size_t(i)] != after[size_t(i)])
            changed << QStringLiteral("%1: %2 -> %3").arg(i).arg(before[size_t(i)]).arg(after[size_t(i)]);
    return changed;
}

// SAVE on the User files page under fixed names, then the ECU's block.
bool saveFromUserFiles(LinkRig &rig) {
    saveUnderFixedNames(rig.ctx());
    return rig.ctx().flags.TransferFailed == 0;
}

}  // namespace

class TestConfigPagesE2e : public QObject {
    Q_OBJECT
private slots:
    // SEVİYE AYARI: one read, the long stream once, the sensor voltage of each frame;
    // the lamp steppers and the level setting; the exit stops the stream and offers the
    // changes for saving; SAVE writes the edited positions and no other.
    void fuelLevelEditExitAndSave() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        rig.ecu().live.fuelLevelV = 3.25;
        Context &ctx = rig.ctx();
        Frame9 &page = rig.form->page<Frame9>();
        const auto original = rig.ecu().config;

        rig.sim.clearLog();
        openFromMenu(rig, "Command14");
        QVERIFY(!page.isHidden());
        QVERIFY(!rig.form->page<Frame1>().isHidden());
        QVERIFY(rig.form->Command12->isHidden());
        QVERIFY(menu(ctx).button("Command14")->isHidden());
        QCOMPARE(ctx.link.EcuSettingsRead, 1);
        QVERIFY(rig.sim.waitUntil([&] { return page.Text4[0]->text() == QLatin1String("3.25"); }, 30000));
        const QStringList opening = rig.received();
        QCOMPARE(opening.count(QStringLiteral("AA 37 02")) - opening.count(QStringLiteral("AA 37 00")), 1);
        QCOMPARE(opening.last(), QStringLiteral("AA 37 02"));
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("5.21"));
        QCOMPARE(page.Text4[2]->text(), QStringLiteral("0.04"));
        QCOMPARE(page.Text4[5]->text(), QStringLiteral("110"));
        QCOMPARE(ctx.blocks.SettingsChanged, 0);

        // No lamp chosen: nothing changes.
        page.Command42[0]->click();
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
        // LED 1 up twice from 253 stops at 254; LED 2 down twice from 129 at 128.
        page.Option3[0]->setChecked(true);
        page.Command42[0]->click();
        page.Command42[0]->click();
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("5.25"));
        page.Option3[1]->setChecked(true);
        page.Command42[1]->click();
        page.Command42[1]->click();
        QCOMPARE(page.Text4[2]->text(), QStringLiteral("0"));
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        // The level setting is one byte of the block: 300 is refused, 255 taken.
        {
            Messages messages;
            page.Text4[5]->setText(QStringLiteral("300"));
            emit page.Text4[5]->editingFinished();
            QCOMPARE(page.Text4[5]->text(), QStringLiteral("110"));
            QCOMPARE(messages.texts.size(), 1);
        }
        page.Text4[5]->setText(QStringLiteral("255"));
        emit page.Text4[5]->editingFinished();
        QCOMPARE(page.Text4[5]->text(), QStringLiteral("255"));

        // The exit: the stream stops on the next frame; the User files page in save mode.
        rig.sim.clearLog();
        rig.form->page<Frame1>().Command23->click();
        QVERIFY(page.isHidden());
        QVERIFY(rig.form->page<Frame1>().isHidden());
        UserFilesPage &files = rig.form->page<UserFilesPage>();
        QVERIFY(!files.isHidden());
        QVERIFY(files.Command25->isEnabled());
        QVERIFY(!files.Command26->isEnabled());
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 30000));
        QVERIFY(rig.settle());
        QCOMPARE(rig.received(), QStringList{"AA 37 00"});

        QVERIFY(saveFromUserFiles(rig));
        QCOMPARE(differences(original, rig.ecu().config),
                 (QStringList{"7: 253 -> 254", "8: 129 -> 128", "72: 110 -> 255"}));
    }

    // The level setting takes a number from 10 to 255 and nothing else, as the fitter
    // types it and leaves the box: what is refused, an emptied box too, turns the box
    // light red with the value kept and says so, in the words of the one rule it keeps;
    // a number in the range is taken and the box is white again. The thresholds' boxes
    // only show.
    void fuelLevelTakesWhatItsMessageSays() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame9 &page = rig.form->page<Frame9>();
        rig.form->show();
        openFromMenu(rig, "Command14");
        QVERIFY(!page.isHidden());
        rig.form->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(rig.form->isActiveWindow(), 5000);
        for (int k = 1; k <= 4; ++k)
            QVERIFY(page.Text4[k]->isReadOnly());
        QLineEdit *box = page.Text4[5];
        // Typed over what the box shows, then the focus moved on.
        const auto typeAndLeave = [&](const QString &typed) {
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, typed);
            page.Option3[0]->setFocus();
        };
        const QString refusal = ui::text(ui::Msg::LevelSettingRefused, ctx.texts.LangIndex);
        for (const char *typed : {"abc", "", "-4", "1e2", "5", "9.6", "255.4", "300", "99999999999999999999", "1e30"}) {
            Messages messages;
            typeAndLeave(QString::fromLatin1(typed));
            QCOMPARE(messages.texts, QStringList{refusal.arg(QString::fromLatin1(typed), "110")});
            QCOMPARE(ctx.blocks.ConfigBlock[72], 110.0f);
            QCOMPARE(box->text(), QStringLiteral("110"));
            QCOMPARE(backColour(box), colours::LightRed);
        }
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
        Messages messages;
        typeAndLeave(QStringLiteral("13,5"));
        QCOMPARE(ctx.blocks.ConfigBlock[72], 14.0f);
        QCOMPARE(box->text(), QStringLiteral("14"));
        QCOMPARE(backColour(box), colours::White);
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        QCOMPARE(messages.texts, QStringList{});
    }

    // "abc" typed in the level box, then the panel's exit pressed with the mouse: the
    // entry is refused as the box loses the focus, while the page closes in the same
    // moment; the fitter is told what was dropped and what stays.
    void levelRefusedAsTheExitClosesThePageIsTold() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame9 &page = rig.form->page<Frame9>();
        rig.form->show();
        openFromMenu(rig, "Command14");
        QVERIFY(!page.isHidden());
        // The read's progress window was the active one while it showed.
        rig.form->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(rig.form->isActiveWindow(), 5000);
        Messages messages;
        page.Text4[5]->setFocus();
        QVERIFY(page.Text4[5]->hasFocus());
        page.Text4[5]->selectAll();
        QTest::keyClicks(page.Text4[5], QStringLiteral("abc"));
        QTest::mouseClick(ctx.pages.get<Frame1>().Command23, Qt::LeftButton);
        QVERIFY(page.isHidden());
        QCOMPARE(ctx.blocks.ConfigBlock[72], 110.0f);
        QCOMPARE(messages.texts,
                 QStringList{ui::text(ui::Msg::LevelSettingRefused, ctx.texts.LangIndex).arg("abc", "110")});
    }

    // The exit without changes goes back to the YAPILANDIRMA column; a second opening
    // reads nothing.
    void exitWithoutChangesAndReopen() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame9 &page = rig.form->page<Frame9>();
        openFromMenu(rig, "Command14");
        QVERIFY(!page.isHidden());
        QVERIFY2(leavePanel(rig), "the fuel level page left");
        QVERIFY(rig.form->page<UserFilesPage>().isHidden());
        QVERIFY(!menu(ctx).button("Command14")->isHidden());
        QVERIFY(!rig.form->Command12->isHidden());

        rig.ecu().config[7] = 200;  // changed behind the tool's back: not read again
        rig.sim.clearLog();
        menu(ctx).button("Command14")->click();
        QVERIFY(!page.isHidden());
        QCOMPARE(rig.received().filter(QRegularExpression("^AA (42|58)")), QStringList{});
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("5.21"));
    }

    // FABRİKA AYARLARINA DÖN: the pages show the defaults; the settings are not marked
    // changed by it.
    void factoryDefaultsRefreshThePages() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame9 &page = rig.form->page<Frame9>();
        openFromMenu(rig, "Command14");
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("5.21"));
        QVERIFY2(leavePanel(rig), "the fuel level page left");

        menu(ctx).button("Command24")->click();
        QVERIFY(!rig.form->page<UserFilesPage>().isHidden());
        QVERIFY(rig.form->page<Frame1>().isHidden());
        // default110.dfp: lamps at 140, 160, 180, 200 and the setting 110.
        QCOMPARE(page.Text4[1]->text(), QStringLiteral("0.5"));
        QCOMPARE(page.Text4[4]->text(), QStringLiteral("3"));
        // The vehicle page's formatters too: injection delay 0.1 ms, 3820 shown as 1.9 ms.
        Frame32 &vehicle = rig.form->page<Frame32>();
        QCOMPARE(vehicle.Text7[0]->text(), QStringLiteral("0.1"));
        QCOMPARE(vehicle.HScroll4->value(), 200);
        QCOMPARE(vehicle.Text7[2]->text(), QStringLiteral("1.9"));
        QCOMPARE(ctx.blocks.SettingsChanged, 0);
    }

    // The panel's exit from a page that runs the long stream (the fuel level page, the
    // lambda page), over a good line and into a line where every frame comes garbled
    // (an ECU that still hears): the stream's stop goes out, on its frame or, when none
    // comes, once the exit has waited for it; nothing asks for the stream after it. The
    // ECU ends at rest, the tool reads no stream and watches none, and on a good line the
    // ECU gets the stop alone. Neither page asked the car for gas: nothing is told.
    void theExitStopsThePagesStream_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("garbled");
        QTest::newRow("fuel level page, good line") << "Command14" << false;
        QTest::newRow("fuel level page, garbled") << "Command14" << true;
        QTest::newRow("lambda page, good line") << "Command15" << false;
        QTest::newRow("lambda page, garbled") << "Command15" << true;
    }
    void theExitStopsThePagesStream() {
        QFETCH(QString, opener);
        QFETCH(bool, garbled);
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        // No lambda sensor: the lambda page lets the fitter leave.
        for (const int option : {OptionByteA, OptionByteB, OptionByteC})
            rig.ecu().config[option] = 0;
        Context &ctx = rig.ctx();
        Frame1 &panel = rig.form->page<Frame1>();
        openFromMenu(rig, qPrintable(opener));
        QVERIFY(!panel.isHidden());
        QVERIFY(panel.Command23->isEnabled());
        const int frames = rig.ecu().framesSent();
        QVERIFY2(rig.sim.waitUntil([&] { return rig.ecu().framesSent() > frames + 3; }, 10000), "the page's frames");
        QCOMPARE(ctx.link.RequestMode, ModeLiveStream);

        Messages messages;
        if (garbled)
            QVERIFY2(rig.garbleFrames(), "a garbled frame");
        rig.sim.clearLog();
        panel.Command23->click();
        QVERIFY(panel.isHidden());
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.RequestMode == ModeIdle; }, 10000), "the stream given up");
        QVERIFY2(rig.settle(), "the ECU's stream stopped");
        // Two of the watchdog's periods: a stream still asked for would be asked again.
        QTest::qWait(testclock::wallMs(5000));
        QStringList received = rig.received();
        QVERIFY2(!received.isEmpty() && received.last() == QLatin1String("AA 37 00"), qPrintable(received.join(", ")));
        received.removeLast();
        if (garbled)
            received.removeAll(QStringLiteral("AA 37 02"));  // the watchdog's, while the exit waited
        QCOMPARE(received, QStringList{});
        QVERIFY(!rig.ecu().busy());
        QVERIFY(!ctx.timers[Timer21Watchdog].enabled());
        QCOMPARE(ctx.jobs.JobCode, int(JobNone));
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(!ctx.link.Car.PetrolReturnDue);
    }

    // ARAÇ TİPİ & ENJEKTÖRLER: the page shows the blocks as read; the minimum gas time
    // at its limit, the injection delay's bar, the fold button; SAVE writes the edits.
    void vehiclePageEditExitAndSave() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame32 &page = rig.form->page<Frame32>();
        // What the controls cannot show, and a semi flag at odds with the code: shown,
        // never written back by the opening.
        rig.ecu().config[52] = 60;
        rig.ecu().config[73] = 224;  // 12000: 6 ms
        rig.ecu().config[74] = 46;
        rig.ecu().config[19] = 140;  // SemiGroupFlag set beside a sequential code
        const auto original = rig.ecu().config;

        openFromMenu(rig, "Command31");
        QVERIFY(!page.isHidden());
        QCOMPARE(page.Combo8->currentIndex(), 0);  // 57 = 128
        QCOMPARE(page.Text18->text(), QStringLiteral("4"));
        QCOMPARE(ctx.blocks.SemiGroupMode, 0);
        QCOMPARE(page.Combo6->currentIndex(), -1);
        QCOMPARE(page.HScroll5->value(), 10000);
        QCOMPARE(page.Combo9->currentIndex(), 1);  // P1SensorType, bit 3 of 143
        QCOMPARE(page.Combo7->currentIndex(), 0);  // OptionFlags2 5, bit 5 of 160
        QVERIFY(!page.Check8[1]->isChecked());     // DpTonPOff, bit 1 of 143
        QCOMPARE(page.Text7[0]->text(), QStringLiteral("1"));
        QCOMPARE(page.Text7[1]->text(), QStringLiteral("5"));
        QCOMPARE(page.Text7[2]->text(), QStringLiteral("3.9"));
        QVERIFY(page.Combo8->isEnabled());
        QCOMPARE(ctx.blocks.SettingsChanged, 0);

        page.Command70[0]->click();
        QCOMPARE(page.Text7[2]->text(), QStringLiteral("4"));
        page.Command70[0]->click();
        QCOMPARE(page.Text7[2]->text(), QStringLiteral("4"));
        QCOMPARE(ctx.blocks.DataBlock[16], 8000.0f);
        QCOMPARE(ctx.blocks.SettingsChanged, 1);
        page.HScroll4->setValue(2345);
        QCOMPARE(page.Text7[0]->text(), QStringLiteral("1.17"));

        QCOMPARE(page.HeightTwips, 5055);
        page.Command73->click();
        QCOMPARE(page.HeightTwips, 8655);
        page.Command73->click();
        QCOMPARE(page.HeightTwips, 5055);

        rig.form->page<Frame1>().Command23->click();
        QVERIFY(!rig.form->page<UserFilesPage>().isHidden());
        QVERIFY(rig.settle());
        QVERIFY(saveFromUserFiles(rig));
        QCOMPARE(differences(original, rig.ecu().config), (QStringList{"39: 208 -> 41", "40: 7 -> 9"}));
        QCOMPARE(rig.ecu().data[16], 8000);
    }

    // Semi firmware keeps the injection type, the detection and the double nozzle out of
    // reach; 50 is not semi.
    void semiFirmwareGreysTheInjectionType_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("editable");
        QTest::newRow("47") << 47 << false;
        QTest::newRow("50") << 50 << true;
    }
    void semiFirmwareGreysTheInjectionType() {
        QFETCH(int, version);
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        rig.ecu().setVersionCode(version);
        Frame32 &page = rig.form->page<Frame32>();
        openFromMenu(rig, "Command31");
        form2(rig.ctx()).hideAndEnableMain();  // the semi notice
        QVERIFY(!page.isHidden());
        for (QWidget *control : std::initializer_list<QWidget *>{page.Combo8, page.Command69, page.HScroll5,
                                                                 page.Check8[0], page.Check8[1]})
            QTEST(control->isEnabled(), "editable");
        QVERIFY(page.Combo7->isEnabled() && page.Combo6->isEnabled() && page.Command70[0]->isEnabled());
    }

    // Otom.- Belirle: exactly the query goes out; a grouped and a sequential answer
    // choose their rows; a silent ECU leaves the last result and an empty input; OK
    // keeps customised injector values when the visit ends on the code it began with.
    void injectionTypeDetection() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        ctx.texts.InjectionTypeNames = {QStringLiteral("seq"), QStringLiteral("semi"), QStringLiteral("full")};
        Frame32 &vehicle = rig.form->page<Frame32>();
        Frame6 &page = rig.form->page<Frame6>();
        openFromMenu(rig, "Command31");
        QVERIFY(rig.settle());
        vehicle.Command69->click();
        QVERIFY(!page.isHidden());
        QVERIFY(vehicle.isHidden());
        QCOMPARE(page.Text10[1]->text(), QStringLiteral(" "));
        QCOMPARE(page.Pictures, (std::array<QString, 4>{"injblu.bmp", "injblu.bmp", "injblu.bmp", "injblu.bmp"}));

        const auto detect = [&](std::array<int, 7> answer, const char *status) {
            rig.ecu().injectionAnswer = answer;
            rig.sim.clearLog();
            page.Command30[0]->click();
            return page.Label8[7]->text() == QLatin1String("T30") &&
                   rig.sim.waitUntil([&] { return page.Label8[7]->text() == QLatin1String(status); }, 30000) &&
                   rig.sim.waitUntil([&] { return ctx.link.DetectionPending == 0; }, 30000);
        };

        // 13 - 24 in pairs: item 11, code 4 at 57, the alternative preset.
        QVERIFY(detect({0x29, 0x79, 0x1F, 0x0A, 0x41, 0x28, 0}, "T39"));
        QVERIFY(rig.sim.waitUntil([&] { return vehicle.Combo8->currentIndex() == 11; }, 30000));
        QCOMPARE(rig.received(), QStringList{"29 79 1F"});
        QCOMPARE(page.Text10[0]->text(), QStringLiteral("semi"));
        QCOMPARE(page.Text10[1]->text(), QStringLiteral(" 13 - 24 "));
        QCOMPARE(page.Pictures, (std::array<QString, 4>{"injblu.bmp", "injred.bmp", "injblu.bmp", "injred.bmp"}));
        QCOMPARE(ctx.blocks.ConfigBlock[57], 4.0f);
        QCOMPARE(ctx.blocks.ConfigBlock[58], 0.0f);
        QCOMPARE(ctx.blocks.SemiGroupMode, 1);
        QCOMPARE(ctx.blocks.DataBlock[16], 1400.0f);
        QCOMPARE(vehicle.Text7[2]->text(), QStringLiteral("0.7"));

        // Sequential 1-3-4-2: item 0, code 128 at 57, the item-0 preset.
        QVERIFY(detect({0x29, 0x79, 0x1F, 0x00, 0x41, 0x28, 0}, "T39"));
        QVERIFY(rig.sim.waitUntil([&] { return vehicle.Combo8->currentIndex() == 0; }, 30000));
        QCOMPARE(page.Text10[1]->text(), QStringLiteral(" 1-3-4-2 "));
        QCOMPARE(page.Text10[2]->text(), QStringLiteral("4"));
        QCOMPARE(ctx.blocks.ConfigBlock[57], 128.0f);
        QCOMPARE(ctx.blocks.SemiGroupMode, 0);
        QCOMPARE(ctx.blocks.DataBlock[16], 3820.0f);

        // A silent ECU: the earlier result stays, nothing is left waiting.
        rig.ecu().faults.noReply = 1;
        QVERIFY(detect({0x29, 0x79, 0x1F, 0x0F, 0, 0, 0}, "T43"));
        QCOMPARE(page.Text10[1]->text(), QStringLiteral(" 1-3-4-2 "));
        QCOMPARE(ctx.blocks.ConfigBlock[57], 128.0f);
        QCOMPARE(ctx.port.bytesWaiting(), 0);

        // The visit ends on the code it began with: OK keeps the fitter's value.
        ctx.blocks.DataBlock[16] = 5000;
        page.Command30[1]->click();
        QVERIFY(page.isHidden());
        QVERIFY(!vehicle.isHidden());
        QCOMPARE(ctx.blocks.DataBlock[16], 5000.0f);
        QCOMPARE(vehicle.Text7[2]->text(), QStringLiteral("2.5"));
    }

    // A detection stores the row it shows, also when the list already shows that row:
    // here the list kept item 0 from an earlier visit while a re-read brought codes
    // it does not know. The semi flag follows the stored code, and SAVE sends both.
    void detectionStoresTheRowItShows() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        Context &ctx = rig.ctx();
        Frame32 &vehicle = rig.form->page<Frame32>();
        Frame6 &page = rig.form->page<Frame6>();
        openFromMenu(rig, "Command31");
        QCOMPARE(vehicle.Combo8->currentIndex(), 0);
        rig.form->page<Frame1>().Command23->click();
        QVERIFY(rig.settle());

        rig.ecu().config[57] = 0;
        rig.ecu().config[58] = 0;
        rig.ecu().config[19] = 140;  // SemiGroupFlag set, and no code beside it
        ctx.link.EcuSettingsRead = 0;
        menu(ctx).button("Command31")->click();
        QCOMPARE(vehicle.Combo8->currentIndex(), 0);  // kept: no code names an item
        QCOMPARE(ctx.blocks.ConfigBlock[57], 0.0f);
        QVERIFY(rig.settle());
        vehicle.Command69->click();
        rig.ecu().injectionAnswer = {0x29, 0x79, 0x1F, 0x00, 0x41, 0x28, 0};  // 1-3-4-2: item 0
        page.Command30[0]->click();
        QVERIFY(rig.sim.waitUntil([&] { return page.Label8[7]->text() == QLatin1String("T39"); }, 30000));
        QVERIFY(rig.sim.waitUntil([&] { return ctx.blocks.ConfigBlock[57] == 128.0f; }, 30000));
        QCOMPARE(page.Text10[1]->text(), QStringLiteral(" 1-3-4-2 "));
        QCOMPARE(ctx.blocks.ConfigBlock[58], 0.0f);
        QCOMPARE(int(ctx.blocks.ConfigBlock[19]) & 4, 0);

        rig.form->page<Frame1>().Command23->click();
        QVERIFY(rig.settle());
        QVERIFY(saveFromUserFiles(rig));
        QCOMPARE(rig.ecu().config[57], 128);
        QCOMPARE(rig.ecu().config[58], 0);
        QCOMPARE(rig.ecu().config[19], 136);
    }

    // Choosing an injection type in the list sets the semi/full-group flag of the
    // stored code (position 19 bit 2) both ways; opening the page alone leaves a flag
    // at odds with the code as it is.
    void chosenInjectionTypeSetsTheSemiFlag_data() {
        QTest::addColumn<int>("flagsBefore");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("code57");
        QTest::addColumn<int>("code58");
        QTest::addColumn<int>("flagsAfter");
        QTest::newRow("sequential clears it") << 140 << 3 << 16 << 0 << 136;
        QTest::newRow("full group sets it") << 136 << 2 << 1 << 0 << 140;
        QTest::newRow("three cylinders set it") << 136 << 9 << 0 << 8 << 140;
    }
    void chosenInjectionTypeSetsTheSemiFlag() {
        QFETCH(int, flagsBefore);
        QFETCH(int, item);
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu());
        rig.ecu().config[19] = flagsBefore;
        Context &ctx = rig.ctx();
        Frame32 &page = rig.form->page<Frame32>();
        openFromMenu(rig, "Command31");
        QCOMPARE(int(ctx.blocks.ConfigBlock[19]), flagsBefore);
        page.Combo8->setFocus();
        page.Combo8->setCurrentIndex(item);
        emit page.Combo8->activated(item);
        rig.form->page<Frame1>().Command23->click();
        QVERIFY(rig.settle());
        QVERIFY(saveFromUserFiles(rig));
        QTEST(rig.ecu().config[57], "code57");
        QTEST(rig.ecu().config[58], "code58");
        QTEST(rig.ecu().config[19], "flagsAfter");
    }
};

QTEST_MAIN(TestConfigPagesE2e)
#include "test_configpages_e2e.moc"
