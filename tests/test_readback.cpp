#include "calibration/form2.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/readback.h"
#include "link/sending.h"
#include "link/sequences.h"
#include "settings/typeimageload.h"
#include "platform/installroot.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QPushButton>
#include "support/testclock.h"

// The type-image read-back as the receive event logs it.
class TestReadback : public QObject {
    Q_OBJECT

    static void request(Context &ctx) {
        beginReadback(ctx);
        ctx.link.ImageReadback = 1;
        ctx.port.clearInput();
        writeCommand(ctx, cmd::TypeImageReadback);
    }

private slots:
    // The whole image arrives at once, far more than one block per receive event: the
    // read-back still completes, on the byte count, and the verification runs after
    // the receive event has returned, so that it can wait for frames itself.
    void burstCompletesOnTheByteCount() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().image = QByteArray(ecusim::Engine::ImageSize, '\x5A');
        rig.ecu().faults.readbackBurst = true;

        int verifications = 0;
        bool verified = false, switched = false;
        ctx.readback.dakont = [&] {
            ++verifications;
            QCOMPARE(ctx.link.ImageReadback, 0);
            // As the verification does: back to petrol before the acknowledgement; the
            // switch bounds its own wait.
            ctx.link.ReceiveMuted = 0;
            switched = benzkontrol(ctx);
            verified = true;
        };
        request(ctx);
        QVERIFY2(rig.sim.waitUntil([&] { return verified; }, 30000), "never came: the verification's end");
        QVERIFY(switched);
        QCOMPARE(verifications, 1);
        QCOMPARE(ctx.readback.ReceivedBytes, ReadbackState::TotalBytes);
        QCOMPARE(form2(ctx).ProgressBar1->value(), 38);

        QFile log(platform::hostPath(QStringLiteral("C:\\marbestanic1.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QCOMPARE(lines.size(), ReadbackState::TotalBytes + 1);  // the last line ends too
        QCOMPARE(lines[0].trimmed(), QByteArray("63"));          // the echo 3F 3F 3F
        QCOMPARE(lines[3].trimmed(), QByteArray("90"));
        QCOMPARE(lines[ReadbackState::TotalBytes - 1].trimmed(), QByteArray("90"));
    }

    // Bytes ahead of the echo (the end of a frame an adapter still held) are stale: the
    // log starts at the echo, and the read-back completes on the image's bytes.
    void theEchoIsFoundAfterStaleBytes() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().image = QByteArray(ecusim::Engine::ImageSize, '\x5A');
        rig.ecu().faults.readbackBurst = true;
        int questionMarks = 0;
        rig.writeWatcher = [&](int byte) {
            if (byte == 0x3F && ++questionMarks == 3)
                rig.sim.sendRaw(QByteArray("\x3F\x55\x55", 3));
        };
        int verifications = 0;
        ctx.readback.dakont = [&] { ++verifications; };
        request(ctx);
        QVERIFY2(rig.sim.waitUntil([&] { return verifications == 1; }, 10000), "never came: the verification");
        QCOMPARE(ctx.readback.ReceivedBytes, ReadbackState::TotalBytes);
        const auto logged = scratchValues(readbackScratchPath());
        QVERIFY(logged);
        QCOMPARE(int(logged->size()), ReadbackState::TotalBytes);
        QCOMPARE(std::vector<int>(logged->begin(), logged->begin() + 4), (std::vector<int>{63, 63, 63, 90}));
        QCOMPARE(logged->back(), 90);
    }

    // An adapter that returns what the tool sends: the request comes back ahead of the
    // ECU's echo, and an image that begins with the echo's own byte is still logged
    // whole, from its first byte to its last, behind the ECU's echo.
    void anEchoingLineLogsTheImageWhole() {
        LinkRig rig;
        rig.sim.setEcho(true);
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        QCOMPARE(ctx.link.LineEchoes, 1);
        QByteArray image;
        for (int i = 0; i < ecusim::Engine::ImageSize; ++i)
            image.append(char(i < 4 ? 0x3F : (7 * i) % 251));
        rig.ecu().image = image;
        rig.ecu().faults.readbackBurst = true;
        int verifications = 0;
        ctx.readback.dakont = [&] { ++verifications; };
        request(ctx);
        QVERIFY2(rig.sim.waitUntil([&] { return verifications == 1; }, 10000), "never came: the verification");
        const auto logged = scratchValues(readbackScratchPath());
        QVERIFY(logged);
        QCOMPARE(int(logged->size()), ReadbackState::TotalBytes);
        std::vector<int> expected{63, 63, 63};
        for (const char byte : image)
            expected.push_back(quint8(byte));
        QVERIFY(*logged == expected);
    }

    // The machine held up for longer than the silence watch while the read-back comes:
    // the input waiting then is no silence, and the read-back completes.
    void aHeldUpMachineIsNoSilence() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().image = QByteArray(ecusim::Engine::ImageSize, '\x5A');
        int questionMarks = 0;
        rig.writeWatcher = [&](int byte) {
            if (byte == 0x3F && ++questionMarks == 3)
                QTimer::singleShot(testclock::wallMs(300), [] {
                    QThread::msleep(testclock::wallMs(ReadbackState::SilenceMs + 1000));
                });
        };
        int verifications = 0;
        ctx.readback.dakont = [&] { ++verifications; };
        request(ctx);
        QVERIFY2(rig.sim.waitUntil([&] { return verifications == 1 || ctx.link.ImageReadback == 0; }, 30000),
                 "never came: the read-back's end");
        QCOMPARE(verifications, 1);
        QCOMPARE(ctx.readback.ReceivedBytes, ReadbackState::TotalBytes);
    }

    // An ECU that never echoes the request while the line chatters on: the read-back
    // ends at its limit with the failure notice and its KAPAT, the line free and
    // reception unmuted; nothing is verified.
    void chatterWithoutAnEchoEndsAtTheLimit() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().faults.noise = true;
        int verifications = 0;
        ctx.readback.dakont = [&] { ++verifications; };
        testclock::Stopwatch watch;
        holdLine(ctx, true);
        request(ctx);
        QVERIFY2(rig.sim.waitUntil([&] { return ctx.link.ImageReadback == 0; }, 30000), "never came: the limit");
        QVERIFY(watch.toolMs() >= ReadbackState::LimitMs);
        QCOMPARE(verifications, 0);
        QVERIFY(!lineHeld(ctx));
        QCOMPARE(ctx.link.ReceiveMuted, 0);
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T12"));
        QVERIFY(form2(ctx).Command4->isVisibleTo(&form2(ctx)));
        form2(ctx).Command4->click();
        QVERIFY(form1(ctx).isEnabled());
    }

    void silenceEndsWithTheFailureNotice() {
        LinkRig rig;
        QVERIFY(rig.connect());
        Context &ctx = rig.ctx();
        rig.ecu().faults.noReply = 1;
        int verifications = 0;
        ctx.readback.dakont = [&] { ++verifications; };
        request(ctx);
        QVERIFY(rig.sim.waitUntil([&] { return ctx.link.ImageReadback == 0; }, 5000));
        QCOMPARE(verifications, 0);
        QCOMPARE(ctx.link.ReceiveMuted, 0);
        QVERIFY(form2(ctx).isVisible());
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T12"));
        QCOMPARE(form2(ctx).Label2[0]->text(), QStringLiteral("T47"));
        QCOMPARE(form2(ctx).Label2[1]->text(), QStringLiteral("T48"));
        QVERIFY(!form1(ctx).isEnabled());
    }
};

QTEST_MAIN(TestReadback)
#include "test_readback.moc"
