#include "link/linkstate.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "settings/ecuwrite.h"
#include "shell/form1.h"
#include "support/temproot.h"
#include "support/testclock.h"
#include "tools/ecusim/ptysim.h"
#include "ui/context.h"
#include <QTest>

// The ECU write against the simulated ECU over a pseudo-terminal.
class TestEcuWrite : public QObject {
    Q_OBJECT
private slots:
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
        sim.engine().extended = extended;
        sim.engine().setVersionCode(41);
        sim.engine().data[8] = 0x0004;  // a fault the ECU keeps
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
        QCOMPARE(ctx.link.ReceiveMuted, 0);
        QCOMPARE(ctx.timers[Timer1Pause].interval(), 800);

        QVERIFY(sim.waitUntil([&] { return sim.engine().config[74] == blocks.positions[74]; }));
        for (int n = 0; n < 75; ++n)
            QCOMPARE(sim.engine().config[n], blocks.positions[n]);
        for (int w = 0; w < int(blocks.words.size()); ++w) {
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
        QCOMPARE(sent, (QStringList{"46 42 02", "46 58 02"}));
    }
};

QTEST_MAIN(TestEcuWrite)
#include "test_ecuwrite.moc"
