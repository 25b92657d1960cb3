#include "calibration/form2.h"
#include "link/linkstate.h"
#include "link/petrolswitch.h"
#include "link/readback.h"
#include "link/sending.h"
#include "platform/installroot.h"
#include "support/linkrig.h"
#include "support/windows.h"
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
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
        bool switched = false, rescued = false;
        QTimer rescue;  // goes with the test
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, [&] {
            rescued = !switched;
            ctx.flags.PetrolSwitchDone = 1;
            ctx.flags.DelayDone = 1;
        });
        ctx.readback.dakont = [&] {
            ++verifications;
            QCOMPARE(ctx.link.ImageReadback, 0);
            // As the verification does: back to petrol before the acknowledgement.
            ctx.link.ReceiveMuted = 0;
            rescue.start(testclock::wallMs(5000));
            benzkontrol(ctx);
            switched = true;
        };
        request(ctx);
        QVERIFY(rig.sim.waitUntil([&] { return switched; }, 8000));
        QVERIFY(!rescued);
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
