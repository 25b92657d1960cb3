#include "calibration/form2.h"
#include "link/context.h"
#include "link/linkstate.h"
#include "platform/serialport.h"
#include "settings/typeimageload.h"
#include "shell/form1.h"
#include "support/temproot.h"
#include "tools/ecusim/ptysim.h"
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTest>

namespace {
std::vector<typeimage::Page> imagePages() {
    std::vector<typeimage::Page> pages(typeimage::Pages);
    for (int p = 0; p < typeimage::Pages; ++p)
        for (int i = 0; i < typeimage::PageBytes; ++i)
            pages[p][i] = (p * 131 + i * 7) % 256;
    return pages;
}

QStringList messages(ecusim::PtySim &sim) {
    QStringList texts;
    for (const auto &received : sim.log())
        texts << received.text();
    return texts;
}
}  // namespace

// The type image's way to the simulated ECU and back. One load takes about 28 s of
// pacing and a read-back at line speed about 19 s, so the cases share one load.
class TestTypeImageLoad : public QObject {
    Q_OBJECT
private slots:
    void sendThenReadBack() {
        TempRoot root;
        ecusim::PtySim sim;
        QVERIFY2(sim.isOpen(), qPrintable(sim.errorString()));
        root.mapPorts({{4, sim.slavePath()}});
        Form1 form;
        Context &ctx = form.context();
        QVERIFY(ctx.port.open(4));
        TypeImageReadback readback;
        ctx.port.setReceiveHandler([&] {
            if (ctx.port.bytesWaiting() > 0 && ctx.link.ReceiveMuted == 0 && ctx.link.ImageReadback == 1)
                readback.receive(ctx);
        });

        const auto pages = imagePages();
        std::vector<int> image;
        QByteArray imageBytes;
        for (const auto &page : pages)
            for (int byte : page) {
                image.push_back(byte);
                imageBytes.append(char(byte));
            }

        ctx.link.ReceiveMuted = 1;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(sendTypeImage(ctx, pages));
        QVERIFY(clock.elapsed() >= 2000 + 37 * 650 + 1000);
        QVERIFY(sim.waitUntil([&] { return sim.engine().imagePagesReceived() == 38; }));
        QCOMPARE(sim.engine().image, imageBytes);
        QCOMPARE(messages(sim), QStringList{"A3 A3 A3"});
        QCOMPARE(scratchValues(sentScratchPath()).value(), image);

        // Read back at line speed, in chunks.
        auto readBack = [&](int timeoutMs) {
            bool done = false;
            ctx.link.ReceiveMuted = 0;
            ctx.link.ImageReadback = 1;
            ctx.form2.ProgressBar1->setValue(0);
            if (!readback.begin(ctx, [&] { done = true; }))
                return false;
            ctx.port.clearInput();
            for (int b : {0x3F, 0x3F, 0x3F})
                ctx.port.writeByte(b);
            return QTest::qWaitFor([&] { return done; }, timeoutMs);
        };
        QVERIFY(readBack(30000));
        QCOMPARE(ctx.link.ImageReadback, 0);
        QCOMPARE(ctx.link.ReceiveMuted, 1);
        QCOMPARE(ctx.form2.ProgressBar1->value(), 38);
        auto values = scratchValues(readbackScratchPath()).value();
        QCOMPARE(int(values.size()), typeimage::ReadbackBytes);
        QVERIFY(typeimage::readbackMatches(image, values));

        // All of it in one burst: the byte count ends the read-back, not the chunks.
        sim.engine().faults.readbackBurst = true;
        QVERIFY(readBack(10000));
        QVERIFY(ctx.form2.ProgressBar1->value() < 38);
        values = scratchValues(readbackScratchPath()).value();
        QVERIFY(typeimage::readbackMatches(image, values));

        sim.engine().faults.readbackLastByteDiffers = true;
        QVERIFY(readBack(10000));
        QVERIFY(!typeimage::readbackMatches(image, scratchValues(readbackScratchPath()).value()));

        // A read-back that never comes ends after the silence.
        sim.engine().faults.noReply = 1;
        clock.restart();
        QVERIFY(readBack(TypeImageReadback::SilenceMs + 2000));
        QVERIFY(clock.elapsed() >= TypeImageReadback::SilenceMs);
        QCOMPARE(readback.received(), 0);
        QVERIFY(!typeimage::readbackMatches(image, scratchValues(readbackScratchPath()).value()));
    }
};

QTEST_MAIN(TestTypeImageLoad)
#include "test_typeimageload.moc"
