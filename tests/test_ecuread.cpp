/*
 * Runs the ECU read paths against LinkRig, which pairs a Context with a simulated ecusim engine.
 * datal reads the data block and confal the configuration block into ctx.link. ecuoku reads both
 * into ctx.blocks, decodes them and updates the version label and the form2 dialog. benzkontrol
 * sets ExtendedDataBlock when the simulated ECU is extended. Each slot builds its own rig, so ECU
 * contents, simulated faults and dialogs start fresh. rig.received() lists the requests the ECU
 * saw, which lets the slots count copies and retries.
 */
#include "calibration/form2.h"
#include "link/blockread.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/requestmodes.h"
#include "link/timerbank.h"
#include "settings/ecuread.h"
#include "shell/frame12.h"
#include "shell/frame4.h"
#include "shell/mainmenu.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <type_traits>

// The block reads and the ECU read against the simulated ECU.
class TestEcuRead : public QObject {
    Q_OBJECT

    static void fillEcu(ecusim::Engine &ecu, int version) {
        for (int i = 0; i < ecusim::Engine::ConfigSize; ++i)
            ecu.config[i] = (7 * i + 3) % 256;
        for (int i = 0; i < ecusim::Engine::DataWords; ++i)
            ecu.data[i] = (1000 * i + 17) % 65536;
        // 20480 / 16384 gives the 1.25 multiplier, and 40000 / 2000 the 20 ms time.
        ecu.data[0] = 20480;  // multiplier 1.25
        ecu.data[2] = 40000;  // reference petrol time 20 ms (unsigned on a read)
        ecu.setVersionCode(version);
    }

private slots:
    void goodReadOfBothBlocks() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), 62);
        Context &ctx = rig.ctx();
        // The log is cleared so the received list holds only this read's requests.
        rig.sim.clearLog();
        datal(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        for (int i = 0; i < 22; ++i)
            QCOMPARE(ctx.link.DataReadA[i], rig.ecu().data[i]);
        QCOMPARE(ctx.link.DataPass, 0);
        confal(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        for (int i = 0; i < 75; ++i)
            QCOMPARE(ctx.link.ConfigReadA[i], rig.ecu().config[i]);
        // Each block is asked for twice, data first, so the two copies can be compared with each
        // other.
        QCOMPARE(rig.received(),
                 (QStringList{"AA 58 02", "AA 58 02", "AA 42 02", "AA 42 02"}));
        QCOMPARE(ctx.link.RequestMode, ModeConfigRead);
    }

    void ecuReadFillsAndDecodesTheBlocks() {
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), 62);
        Context &ctx = rig.ctx();
        ctx.blocks.DataBlock[30] = 4242;  // a 22-word ECU leaves the tail alone
        ecuoku(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        for (int i = 0; i < 22; ++i)
            QCOMPARE(ctx.blocks.DataBlock[i], float(rig.ecu().data[i]));
        QCOMPARE(ctx.blocks.DataBlock[30], 4242.0f);
        for (int i = 0; i < 75; ++i)
            QCOMPARE(ctx.blocks.ConfigBlock[i], float(rig.ecu().config[i]));
        QCOMPARE(ctx.blocks.VersionCode, 62);
        QCOMPARE(ctx.blocks.RefMultiplier, 1.25f);
        QCOMPARE(ctx.blocks.RefPetrolTime, 20.0f);
        QCOMPARE(ctx.blocks.SemiEcu, 0);
        // Code 62 falls in the 60..64 range of the version table, so the label reads 1.10.
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.10"));
        // Code 62 is not a semi version, so no notice appears: form2 stays hidden and form1
        // enabled.
        QVERIFY(!form2(ctx).isVisible());
        QVERIFY(form1(ctx).isEnabled());
        QVERIFY(!ctx.timers[Timer20ProgressAnimation].enabled());

        // The adapter moved to another car, whose code the table does not list: the
        // line shows that code, never the version of the ECU read before.
        rig.ecu().setVersionCode(30);
        ecuoku(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("30"));
    }

    // The read shapes the live pages: the ninth live box by firmware, the fourth
    // injector's times by the firing order.
    void readShapesTheLivePages_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("word11");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("box9");  // caption, or "" when hidden
        QTest::addColumn<bool>("fourth");
        // From these rows: below code 60 box 9 reads Vbatt, while at 60 it reads Zen.% with word
        // 11 at 440 and is hidden with 330. The fourth injector's times show with position 58 at 1
        // and are hidden with 8 or 4.
        QTest::newRow("battery below 60") << 59 << 330 << 1 << "Vbatt" << true;
        QTest::newRow("enrichment from 60") << 60 << 440 << 8 << "Zen.%" << false;
        QTest::newRow("neither") << 60 << 330 << 4 << "" << false;
    }
    void readShapesTheLivePages() {
        QFETCH(int, version);
        QFETCH(int, word11);
        QFETCH(int, order);
        QFETCH(QString, box9);
        QFETCH(bool, fourth);
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), version);
        rig.ecu().data[11] = word11;
        rig.ecu().config[58] = order;
        Context &ctx = rig.ctx();
        ecuoku(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        Frame12 &live = form1(ctx).page<Frame12>();
        // Visibility is taken relative to the page, since the pages need not be on screen for the
        // check.
        QCOMPARE(live.Text6[9]->isVisibleTo(&live), !box9.isEmpty());
        QCOMPARE(live.Label23[9]->isVisibleTo(&live), !box9.isEmpty());
        if (!box9.isEmpty())
            QCOMPARE(live.Label23[9]->text(), box9);
        Frame4 &times = form1(ctx).page<Frame4>();
        QCOMPARE(times.Label4[3]->isVisibleTo(&times), fourth);
        QCOMPARE(times.Text1[15]->isVisibleTo(&times), fourth);
    }

    void extendedBlockOfFiftyWords() {
        LinkRig rig;
        QVERIFY(rig.connect());
        // Code 47 lies in the 45..49 semi range, which brings up the notice checked below.
        fillEcu(rig.ecu(), 47);
        rig.ecu().extended = true;
        Context &ctx = rig.ctx();
        // benzkontrol runs before the read and is what sets ExtendedDataBlock; the log is cleared
        // after it so its own requests do not count.
        benzkontrol(ctx);
        QCOMPARE(ctx.link.ExtendedDataBlock, 1);
        rig.sim.clearLog();
        ecuoku(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(ctx.blocks.DataBlock[i], float(rig.ecu().data[i]));
        // A semi ECU on the run's first read: its notice, KAPAT to close.
        QCOMPARE(ctx.blocks.SemiEcu, 1);
        QCOMPARE(ctx.blocks.SemiNoticeShown, 1);
        QVERIFY(form2(ctx).isVisible());
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T72"));
        QCOMPARE(form2(ctx).Label2[2]->text(), QStringLiteral("T75"));
        QVERIFY(!form1(ctx).isEnabled());
        // Command4 closes the notice, enables form1 again and blanks the four labels to a single
        // space.
        QTest::mouseClick(form2(ctx).Command4, Qt::LeftButton);
        QVERIFY(!form2(ctx).isVisible());
        QVERIFY(form1(ctx).isEnabled());
        for (QLabel *label : {form2(ctx).Label1, form2(ctx).Label2[0], form2(ctx).Label2[1], form2(ctx).Label2[2]})
            QCOMPARE(label->text(), QStringLiteral(" "));
        // The notice shows once a run.
        ecuoku(ctx);
        QVERIFY(!form2(ctx).isVisible());
    }

    // A read that fails takes nothing over, whichever block failed: the blocks, the
    // working values, what is known of them and the version shown stay as they were,
    // never one ECU's data block beside another's configuration.
    void failedReadLeavesTheSettingsAsTheyWere_data() {
        QTest::addColumn<bool>("configAlone");
        QTest::addColumn<QStringList>("requests");
        // Eight data requests and no configuration request: with differing copies the read never
        // gets past the data block.
        QTest::newRow("data copies differ") << false << QStringList(8, QStringLiteral("AA 58 02"));
        // Two data requests succeed, then four configuration requests go unanswered before the
        // transfer is marked failed.
        QTest::newRow("configuration silent after a good data block")
            << true << (QStringList(2, QStringLiteral("AA 58 02")) + QStringList(4, QStringLiteral("AA 42 02")));
    }
    void failedReadLeavesTheSettingsAsTheyWere() {
        QFETCH(bool, configAlone);
        QFETCH(QStringList, requests);
        LinkRig rig;
        QVERIFY(rig.connect());
        fillEcu(rig.ecu(), 62);
        if (configAlone)
            rig.ecu().faults.configNoReply = -1;
        else
            rig.ecu().faults.differingSecondCopy = true;
        Context &ctx = rig.ctx();
        // Distinct filler values and working values, so any partial take-over from the failed read
        // would show in the byte compare.
        ctx.blocks.DataBlock.fill(5);
        ctx.blocks.ConfigBlock.fill(6);
        ctx.blocks.VersionCode = 5;
        ctx.blocks.RefMultiplier = 0.75f;
        ctx.blocks.GasOffset = -1.5f;
        ctx.blocks.PetrolTimeSlope = 0.25f;
        ctx.blocks.WordsKnown = 22;
        const EcuBlocks before = ctx.blocks;
        form1(ctx).Label33[3]->setText(QStringLiteral("1.07"));
        rig.sim.clearLog();
        ecuoku(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QCOMPARE(rig.received(), requests);
        // Every member is a number or an array of numbers: equal bytes, equal settings.
        static_assert(std::is_trivially_copyable_v<EcuBlocks>);
        QVERIFY(std::memcmp(&ctx.blocks, &before, sizeof before) == 0);
        QCOMPARE(form1(ctx).Label33[3]->text(), QStringLiteral("1.07"));
        // The failure is reported in form2 with its T46 to T48 texts and its close button; the
        // progress bar is hidden and form1 is disabled.
        QVERIFY(form2(ctx).isVisible());
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        QCOMPARE(form2(ctx).Label2[0]->text(), QStringLiteral("T47"));
        QCOMPARE(form2(ctx).Label2[1]->text(), QStringLiteral("T48"));
        QVERIFY(form2(ctx).Command4->isVisibleTo(&form2(ctx)));
        QVERIFY(!form2(ctx).ProgressBar1->isVisibleTo(&form2(ctx)));
        QVERIFY(!form1(ctx).isEnabled());
        QVERIFY(!ctx.timers[Timer20ProgressAnimation].enabled());
    }

    // No reply to the first configuration request: the retry puts the bar back.
    void configRetryRestoresTheBar() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        // The bar stands at 17 when the first attempt starts; noReply = 1 leaves that one request
        // unanswered.
        form2(ctx).ProgressBar1->setValue(17);
        ctx.flags.TransferFailed = 0;
        rig.ecu().faults.noReply = 1;
        confal(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 1);
        // Moved to 30 as progress the failed attempt made; the retry must rewind to the recorded
        // mark of 17, not carry on from 30.
        form2(ctx).ProgressBar1->setValue(30);
        confal(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 0);
        QCOMPARE(ctx.link.ProgressMark, 17);
        // The bar may move on from 17 during the good read but stays below 30.
        QVERIFY(form2(ctx).ProgressBar1->value() >= 17);
        QVERIFY(form2(ctx).ProgressBar1->value() < 30);
    }

    void leavingButtonsDropThePendingJob() {
        LinkRig rig;
        Context &ctx = rig.ctx();
        for (QPushButton *leave : {form2(ctx).Command2, form2(ctx).Command3}) {
            // Both leaving buttons are tried in turn with a petrol-switch job pending, and each
            // must drop it to JobNone.
            ctx.jobs.JobCode = JobPetrolSwitch;
            leave->show();
            // form2 is shown over the main form again on each pass, since the previous click
            // closed it.
            form2(ctx).showOverMain();
            QTest::mouseClick(leave, Qt::LeftButton);
            QCOMPARE(ctx.jobs.JobCode, JobNone);
            QVERIFY(!form2(ctx).isVisible());
            QVERIFY(form1(ctx).isEnabled());
        }
    }
};

QTEST_MAIN(TestEcuRead)
#include "test_ecuread.moc"
