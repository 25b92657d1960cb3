/*
 * Tests the settings write path through Form1's context: ecuyaz refusing a write before anything
 * is sent, and sendSettingsBlocks sending config positions and data words to an ECU simulator on a
 * pseudo-terminal. Each test creates a TempRoot before the form. The refusal test checks the Form2
 * notice, its transient parent and the main window being disabled until the notice closes. The
 * transfer test maps port 2 to the simulator's slave path before the context opens it, then checks
 * the timing, the link state, what the simulator stored and what it logged.
 */
#include "calibration/form2.h"
#include "link/linkstate.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "settings/ecublocks.h"
#include "settings/ecuwrite.h"
#include "shell/form1.h"
#include "support/temproot.h"
#include "support/testclock.h"
#include "support/windows.h"
#include "tools/ecusim/ptysim.h"
#include "ui/context.h"
#include "ui/messages.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

// The ECU write against the simulated ECU over a pseudo-terminal.
class TestEcuWrite : public QObject {
    Q_OBJECT
private slots:
    // A write refused before anything is sent says so and why, without the cable
    // advice meant for a silent ECU.
    void refusedWriteSaysWhy_data() {
        QTest::addColumn<int>("wordsKnown");
        QTest::addColumn<float>("position72");
        QTest::addColumn<int>("why");
        // Zero known words refuses the write whatever the positions hold.
        QTest::newRow("nothing filled the blocks") << 0 << 10.0f << int(ui::Msg::BlocksNotFilled);
        // With 22 words known the blocks count as filled, so the 300 at position 72 is what
        // refuses the write.
        QTest::newRow("a value out of range") << 22 << 300.0f << int(ui::Msg::ValueOutOfRange);
    }
    void refusedWriteSaysWhy() {
        QFETCH(int, wordsKnown);
        QFETCH(float, position72);
        QFETCH(int, why);
        TempRoot root;
        Form1 form;
        QVERIFY(form.load());
        Context &ctx = form.context();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // These are set after load, so these values, and not whatever load left, are what ecuyaz
        // judges.
        ctx.blocks.WordsKnown = wordsKnown;
        ctx.blocks.ConfigBlock[72] = position72;
        ecuyaz(ctx);
        QCOMPARE(ctx.flags.TransferFailed, 1);
        QVERIFY(form2(ctx).isVisible());
        QVERIFY(!form.isEnabled());
        // The notice stays over the disabled main window: a click there cannot hide KAPAT.
        QVERIFY(form2(ctx).windowHandle());
        QCOMPARE(form2(ctx).windowHandle()->transientParent(), form.windowHandle());
        QVERIFY(form2(ctx).isEnabled());
        QCOMPARE(form2(ctx).Label1->text(), ui::text(ui::Msg::NothingSent, 0));
        QCOMPARE(form2(ctx).Label2[0]->text(), ui::text(ui::Msg(why), 0));
        // An empty second line means the notice carries no cable advice.
        QCOMPARE(form2(ctx).Label2[1]->text(), QString());
        form2(ctx).Command4->click();
        // Closing the notice is what re-enables the main window.
        QVERIFY(form.isEnabled());
    }

    void blocksArriveAsSent_data() {
        QTest::addColumn<bool>("extended");
        QTest::newRow("22 words") << false;
        QTest::newRow("50 words") << true;
    }
    void blocksArriveAsSent() {
        QFETCH(bool, extended);
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY2(sim.isOpen(), qPrintable(sim.errorString()));
        // With extended set, the simulator takes 50 data words instead of 22, matching the rows.
        sim.engine().extended = extended;
        sim.engine().setVersionCode(41);
        sim.engine().data[8] = 0x0004;  // a fault the ECU keeps
        // Port 2 is redirected to the pseudo-terminal before ctx.port opens it, so the form talks
        // to the simulator.
        root.mapPorts({{2, sim.slavePath()}});
        Form1 form;
        Context &ctx = form.context();
        QVERIFY(ctx.port.open(2));

        WholeBlocks blocks;
        for (int n = 0; n < 75; ++n)
            blocks.positions[n] = (n * 41 + 7) % 256;
        for (int w = 0; w < (extended ? 50 : 22); ++w)
            blocks.words.push_back((w * 2477 + 300) % 65536);

        testclock::Stopwatch clock;
        sendSettingsBlocks(ctx, blocks);
        // 250 ms after the request, 800 ms after the frame, 250 ms after the data
        // request and 800 ms after the data.
        QVERIFY(clock.toolMs() >= 2100);
        // After the write the receiver is no longer muted and the pause timer is left at 800 ms.
        QCOMPARE(ctx.link.ReceiveMuted, 0);
        QCOMPARE(ctx.timers[Timer1Pause].interval(), 800);

        // Position 74 is the last of the 75, so once it matches, the whole config block has
        // arrived.
        QVERIFY(sim.waitUntil([&] { return sim.engine().config[74] == blocks.positions[74]; }));
        for (int n = 0; n < 75; ++n)
            QCOMPARE(sim.engine().config[n], blocks.positions[n]);
        for (int w = 0; w < int(blocks.words.size()); ++w) {
            // Words 7 to 10 and 14 are not compared with what was sent; word 8 is checked below
            // and must keep the simulator's own fault.
            if ((w >= 7 && w <= 10) || w == 14)
                continue;
            QCOMPARE(sim.engine().data[w], blocks.words[w]);
        }
        QCOMPARE(sim.engine().data[8], 0x0004);
        const QStringList sent = [&] {
            QStringList texts;
            for (const auto &received : sim.log())
                texts << received.text();
            return texts;
        }();
        // Exactly two frames reach the simulator's log, in this order.
        QCOMPARE(sent, (QStringList{"46 42 02", "46 58 02"}));
    }
};

QTEST_MAIN(TestEcuWrite)
#include "test_ecuwrite.moc"
