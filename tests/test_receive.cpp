#include "link/frameengine.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/livevalues.h"
#include "link/receive.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "link/timerbank.h"
#include "platform/serialport.h"
#include "platform/wait.h"
#include "shell/form1.h"
#include "support/temproot.h"
#include "support/testclock.h"
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// The receive event byte by byte: a bare pseudo-terminal stands for the ECU, so that a
// test can send exactly the bytes it wants, cut where it wants.
class TestReceive : public QObject {
    Q_OBJECT

    struct Line {
        int master = -1, keep = -1;
        QString slave;
        Line() {
            master = posix_openpt(O_RDWR | O_NOCTTY);
            grantpt(master);
            unlockpt(master);
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
            slave = QString::fromLocal8Bit(ptsname(master));
            keep = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
            termios raw{};
            tcgetattr(keep, &raw);
            cfmakeraw(&raw);
            tcsetattr(keep, TCSANOW, &raw);
        }
        ~Line() {
            ::close(keep);
            ::close(master);
        }
        void send(const QByteArray &bytes) const { QVERIFY(::write(master, bytes.data(), bytes.size()) == bytes.size()); }
    };

    struct Rig {
        TempRoot root;
        Line line;
        std::unique_ptr<Form1> form;
        Rig() {
            root.mapPorts({{4, line.slave}});
            form = std::make_unique<Form1>();
            ctx().port.open(4);
        }
        Context &ctx() { return form->context(); }
        LinkState &link() { return ctx().link; }
        // Lets the bytes arrive and the receive event run.
        void settle(int ms = 60) { QTest::qWait(ms); }
        // As a sender does; a stream's request also marks the stream asked for.
        void expect(int mode, int length) {
            link().RequestMode = mode;
            link().EchoPending = 1;
            link().ExpectedLength = length;
            if (mode == ModeLiveStream || mode == ModeCalibrationStream)
                link().StreamStopped = 0;
        }
    };

    static QByteArray bytes(std::initializer_list<int> values) {
        QByteArray out;
        for (int v : values)
            out.append(char(v));
        return out;
    }
    static QByteArray longFrame(int marker2 = 0x55) {
        QByteArray f(40, '\0');
        f[0] = char(0xE1);
        f[18] = char(0x55);
        f[19] = char(marker2);
        return f;
    }

private slots:
    // Frames that follow each other without a gap: the next frame has begun when the
    // last one is handled. While the stream runs it is kept and decoded; after a stop
    // whatever follows is thrown away, and the frame still handled re-arms neither the
    // watchdog nor the keep-alive: no stream is asked for.
    void framesBackToBack_data() {
        QTest::addColumn<int>("streamStopped");
        QTest::addColumn<int>("decoded");
        QTest::newRow("stream running") << 0 << 3;
        QTest::newRow("stream stopped") << 1 << 1;
    }
    void framesBackToBack() {
        QFETCH(int, streamStopped);
        QFETCH(int, decoded);
        Rig rig;
        rig.expect(3, 40);
        rig.link().EchoPending = 0;
        rig.link().StreamStopped = streamStopped;
        rig.ctx().timers[Timer21Watchdog].setEnabled(false);
        rig.line.send(longFrame() + longFrame() + longFrame());
        rig.settle(200);
        QCOMPARE(rig.ctx().live.NozzleRingIndex, decoded);
        QCOMPARE(rig.ctx().port.bytesWaiting(), 0);
        QCOMPARE(rig.ctx().timers[Timer21Watchdog].enabled(), streamStopped == 0);
        QCOMPARE(rig.ctx().jobs.KeepAliveCount > 0, streamStopped == 0);
    }

    // A click that comes while a frame is handled runs after the receive event, not
    // inside it: a handler that waits there for the next frame would wait for a
    // receive event that cannot run before the one it sits in has returned.
    void eventsDuringAFrameRunAfterIt() {
        Rig rig;
        rig.expect(ModeLiveStream, LongFrameLength);
        rig.link().EchoPending = 0;
        int frames = 0;
        bool waited = false;
        rig.ctx().engine.addDisplay(Branch::Long, {[&](const LiveFrame &) {
                                                       if (++frames == 1)
                                                           QTimer::singleShot(0, [&] {
                                                               platform::waitUntil("NextFrame", [&] { return frames >= 2; });
                                                               waited = true;
                                                           });
                                                   },
                                                   nullptr});
        rig.line.send(longFrame());
        QVERIFY(QTest::qWaitFor([&] { return frames == 1; }, 5000));
        rig.line.send(longFrame());
        QVERIFY(QTest::qWaitFor([&] { return waited; }, 5000));
        QCOMPARE(frames, 2);
    }

    // The echo and the frame must all be there: 42 bytes are left waiting, 43 taken.
    void echoAndFrameTakenTogether() {
        Rig rig;
        rig.expect(3, 40);
        rig.ctx().jobs.JobCode = JobLiveStop;  // a frame that reaches the frame engine stops the stream
        const QByteArray reply = bytes({0xAA, 0x37, 0x02}) + longFrame();
        rig.line.send(reply.left(42));
        rig.settle();
        QCOMPARE(rig.ctx().port.bytesWaiting(), 42);
        QCOMPARE(rig.link().ProbeAnswer, 0);
        rig.line.send(reply.mid(42));
        rig.settle();
        QCOMPARE(rig.link().ProbeAnswer, 1);
        QCOMPARE(rig.link().EchoPending, 0);
        QCOMPARE(rig.link().RequestMode, ModeIdle);
        QCOMPARE(rig.ctx().port.bytesWaiting(), 0);
    }

    // A frame with bad markers is refused after a pause, and answers no probe, shows no
    // ECU connected, takes nothing sent before it as heard and restarts no watchdog; the
    // next good frame is taken.
    void badMarkersRefuseTheFrame() {
        Rig rig;
        rig.expect(3, 40);
        rig.link().EchoPending = 0;
        rig.ctx().jobs.JobCode = JobLiveStop;
        rig.ctx().status.showStatus(StatusTone::Searching, QStringLiteral("searching"));
        noteCommandSent(rig.link().Car, cmd::FuelSwitchToPetrol);
        platform::Timer &watchdog = rig.ctx().timers[Timer21Watchdog];
        watchdog.setEnabled(false);
        rig.line.send(longFrame(0x54) + QByteArray(10, '\x11'));
        QVERIFY(QTest::qWaitFor([&] { return rig.link().BadFramePause == 1; }, 1000));  // the frame was read
        rig.settle(200);
        QVERIFY(!watchdog.enabled());
        QCOMPARE(rig.ctx().status.statusTone(), StatusTone::Searching);
        QCOMPARE(rig.link().Car.FramesSinceFuel, 0);  // no frame after the return yet
        QCOMPARE(rig.link().ProbeAnswer, 0);
        QCOMPARE(rig.link().RequestMode, ModeLiveStream);  // the frame engine did not run
        QCOMPARE(rig.ctx().port.bytesWaiting(), 0);  // the rest thrown away
        QCOMPARE(rig.ctx().timers[Timer3WriteStep].interval(), 250);
        rig.line.send(longFrame());
        QVERIFY(QTest::qWaitFor([&] { return rig.link().RequestMode == ModeIdle; }, 1000));
        QCOMPARE(rig.link().ProbeAnswer, 1);
        QCOMPARE(rig.ctx().status.statusTone(), StatusTone::Connected);
        QCOMPARE(rig.link().Car.FramesSinceFuel, 1);
    }

    // A request sent while a bad frame's rest is thrown away owns the input: its echo
    // and reply are kept, at the pause's end too.
    void requestDuringABadFramesPause() {
        Rig rig;
        rig.expect(3, 40);
        rig.link().EchoPending = 0;
        rig.ctx().jobs.JobCode = JobLiveStop;
        rig.line.send(longFrame(0x54));
        QVERIFY(QTest::qWaitFor([&] { return rig.link().BadFramePause == 1; }, 1000));
        QVERIFY(rig.ctx().timers[Timer3WriteStep].enabled());
        rig.expect(3, 40);
        rig.line.send(bytes({0xAA, 0x37, 0x02}) + longFrame());
        QVERIFY(QTest::qWaitFor([&] { return rig.link().RequestMode == ModeIdle; }, 1000));
        QCOMPARE(rig.link().BadFramePause, 0);
        QCOMPARE(rig.ctx().timers[Timer3WriteStep].interval(), 250);
    }

    // The injection-type query asked while a bad frame's rest is thrown away: its answer
    // waits for its reader past the pause's end.
    void detectionAnswerOutlivesABadFramesPause() {
        Rig rig;
        rig.expect(3, 40);
        rig.link().EchoPending = 0;
        rig.line.send(longFrame(0x54));
        QVERIFY(QTest::qWaitFor([&] { return rig.link().BadFramePause == 1; }, 1000));
        QVERIFY(rig.ctx().timers[Timer3WriteStep].enabled());
        rig.link().DetectionPending = 1;
        rig.line.send(bytes({0x29, 0x79, 0x1F, 0x0A, 0x41, 0x28, 0x00}));
        QVERIFY(QTest::qWaitFor([&] { return rig.link().BadFramePause == 0; }, 1000));
        QTRY_COMPARE(rig.ctx().port.bytesWaiting(), 7);
    }

    // A reply code that does not fit the mode: the echo and the code are consumed,
    // nothing is stored, and the stream realigns one byte per event.
    void codeThatDoesNotFitTheMode() {
        Rig rig;
        rig.expect(4, 76);
        rig.link().ConfigReadA.fill(9);
        rig.line.send(bytes({0xAA, 0x42, 0x02}) + longFrame() + longFrame());
        rig.settle(200);
        QCOMPARE(rig.link().ConfigPass, 0);
        QCOMPARE(rig.link().ConfigReadA[0], 9);
        QVERIFY(rig.ctx().port.bytesWaiting() < 76);
        QVERIFY(rig.ctx().port.bytesWaiting() > 0);
    }

    void thirdConfigurationReplyIsDropped() {
        Rig rig;
        QByteArray reply = bytes({0xFC});
        for (int i = 0; i < 75; ++i)
            reply.append(char(i));
        for (int copy = 0; copy < 3; ++copy) {
            rig.expect(4, 76);
            if (copy == 2)
                reply[1] = char(0x77);
            rig.line.send(bytes({0xAA, 0x42, 0x02}) + reply);
            rig.settle(150);
        }
        QCOMPARE(rig.link().ConfigPass, 2);
        QCOMPARE(rig.link().ConfigReadA[0], 0);
        QCOMPARE(rig.link().ConfigReadB[0], 0);
        QCOMPARE(rig.link().ConfigReadB[74], 74);
    }

    void extendedDataBlockOfFiftyWords() {
        Rig rig;
        rig.link().ExtendedDataBlock = 1;
        rig.expect(51, 101);
        QByteArray reply = bytes({0xFB});
        for (int i = 0; i < 50; ++i)
            reply.append(char(i)).append(char(0x80));
        rig.line.send(bytes({0xAA, 0x58, 0x02}) + reply.left(100));
        rig.settle(150);
        QCOMPARE(rig.link().DataPass, 0);
        rig.line.send(reply.mid(100));
        rig.settle(150);
        QCOMPARE(rig.link().DataPass, 1);
        QCOMPARE(rig.link().DataReadA[0], 0x8000);
        QCOMPARE(rig.link().DataReadA[49], 0x8000 + 49);
    }

    // Input nobody asked for keeps UnsolicitedBusy up until 300 ms after the last burst:
    // bursts 200 ms apart, and it falls no sooner than 300 ms after the fourth.
    void unsolicitedInput() {
        Rig rig;
        Context &ctx = rig.ctx();
        rig.link().RequestMode = ModeIdle;
        int events = 0;
        ctx.port.setReceiveHandler([&] {
            ++events;
            receiveEvent(ctx);
        });
        testclock::Stopwatch sinceLast;
        for (int burst = 0; burst < 4; ++burst) {
            if (burst > 0)
                rig.settle(testclock::wallMs(200));
            const int before = events;
            rig.line.send(longFrame());
            QVERIFY(QTest::qWaitFor([&] { return events > before; }, 1000));
            sinceLast.restart();
            QCOMPARE(rig.link().UnsolicitedBusy, 1);
            QCOMPARE(ctx.port.bytesWaiting(), 0);
        }
        platform::waitUntil("UnsolicitedQuiet", [&] { return rig.link().UnsolicitedBusy == 0; });
        QVERIFY2(sinceLast.toolMs() >= 290, qPrintable(QString::number(sinceLast.toolMs())));
    }

    // Input nobody asked for is thrown away; only a live frame in it, long or short,
    // whole in one read or split over two, is a stream nobody asked for. The echo of the
    // tool's own command, bytes that hold the reply code without the markers, and a
    // garbled frame are none.
    void onlyAFrameIsAStreamNobodyAskedFor_data() {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<int>("busy");
        QByteArray shortFrame = longFrame().left(20);
        QByteArray stray;
        for (int i = 0; i < 60; ++i)
            stray.append(char(i % 7 == 0 ? 0xE1 : i % 5 == 0 ? 0x55 : i));
        const QByteArray echo = bytes({0x21, 0x21, 0x05});
        QTest::newRow("a long frame") << QList<QByteArray>{longFrame()} << 1;
        QTest::newRow("a short frame") << QList<QByteArray>{shortFrame} << 1;
        QTest::newRow("a frame over two reads") << QList<QByteArray>{longFrame().left(19), longFrame().mid(19)} << 1;
        QTest::newRow("a frame whose last marker comes alone")
            << QList<QByteArray>{echo + shortFrame.left(19), shortFrame.mid(19)} << 1;
        QTest::newRow("the echo, then a frame") << QList<QByteArray>{echo, longFrame()} << 1;
        QTest::newRow("the echo of a command") << QList<QByteArray>{echo, echo} << 0;
        QTest::newRow("stray bytes") << QList<QByteArray>{stray, stray} << 0;
        QTest::newRow("a garbled frame") << QList<QByteArray>{longFrame(0x54)} << 0;
        QTest::newRow("a garbled frame over two reads")
            << QList<QByteArray>{longFrame(0x54).left(19), longFrame(0x54).mid(19)} << 0;
    }
    void onlyAFrameIsAStreamNobodyAskedFor() {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(int, busy);
        Rig rig;
        Context &ctx = rig.ctx();
        rig.link().RequestMode = ModeIdle;
        int events = 0;
        ctx.port.setReceiveHandler([&] {
            ++events;
            receiveEvent(ctx);
        });
        for (const QByteArray &read : reads) {
            const int before = events;
            rig.line.send(read);
            QVERIFY(QTest::qWaitFor([&] { return events > before && ctx.port.bytesWaiting() == 0; }, 5000));
        }
        QCOMPARE(rig.link().UnsolicitedBusy, busy);
        QCOMPARE(rig.link().SinceUnsolicited.isValid(), busy == 1);
    }

    // An adapter that returns what the tool sends: the request comes back twice ahead of
    // the reply, the adapter's copy and the ECU's echo. The event waits for both and the
    // whole frame, then takes the frame; the line is known to echo.
    void anEchoingLinesRequestComesBackTwice_data() {
        QTest::addColumn<int>("copies");
        QTest::newRow("a plain line") << 1;
        QTest::newRow("an echoing line") << 2;
    }
    void anEchoingLinesRequestComesBackTwice() {
        QFETCH(int, copies);
        Rig rig;
        rig.expect(3, 40);
        rig.ctx().jobs.JobCode = JobLiveStop;
        rig.link().LineEchoes = 2 - copies;
        QByteArray reply;
        for (int i = 0; i < copies; ++i)
            reply += bytes({0xAA, 0x37, 0x02});
        reply += longFrame();
        rig.line.send(reply.chopped(1));
        rig.settle();
        QCOMPARE(rig.ctx().port.bytesWaiting(), int(reply.size()) - 1);
        QCOMPARE(rig.link().ProbeAnswer, 0);
        rig.line.send(reply.right(1));
        QVERIFY(QTest::qWaitFor([&] { return rig.link().ProbeAnswer == 1; }, 5000));
        QCOMPARE(rig.link().EchoBytes[2], 0x02);
        QCOMPARE(rig.link().LineEchoes, copies - 1);
        QCOMPARE(rig.ctx().port.bytesWaiting(), 0);
    }

    // Start-up mode: the input stays in the buffer for a sender to empty.
    void startupModeLeavesTheInput() {
        Rig rig;
        QCOMPARE(rig.link().RequestMode, ModeStartup);
        rig.line.send(longFrame());
        rig.settle();
        QCOMPARE(rig.ctx().port.bytesWaiting(), 40);
    }
};

QTEST_MAIN(TestReceive)
#include "test_receive.moc"
