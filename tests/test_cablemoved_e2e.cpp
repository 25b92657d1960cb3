#include "calibration/autocalibrationpage.h"
#include "calibration/form2.h"
#include "calibration/frame11.h"
#include "calibration/frame30.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/requestmodes.h"
#include "link/screen.h"
#include "settings/ecublocks.h"
#include "settings/userfilespage.h"
#include "support/autorig.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/windows.h"
#include "ui/colours.h"
#include "ui/messages.h"
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <utility>

// A calibration page left open on car A while A falls silent for longer than the
// watchdog waits: a loose plug or an ignition dip, after which A answers again, or the
// cable moved to car B on the same port, which streams once asked. Before the page writes
// its gas pair again it looks which ECU answers, once: A carries on with what was
// measured and moved so far; B gets neither A's gas pair nor a move made for A, the page
// closes, saying why, and B is left at rest.
namespace {

constexpr int WaitMs = 30000;

bool waitFor(LinkRig &rig, const std::function<bool()> &done, const char *what) {
    if (rig.sim.waitUntil(done, WaitMs))
        return true;
    qWarning("never came: %s", what);
    return false;
}

// The look at the ECU that answers: its stream stopped, each block read (twice, counted
// once).
const QStringList TheLook{"AA 4D 00", "AA 58 02", "AA 42 02"};

// Car A on the port until the cable moves; then car B in its place, A put aside with
// what it holds and what it received.
struct TwoCarsOnOnePort {
    LinkRig rig;
    ecusim::Engine parked;  // B until the cable moves, A after
    bool moved = false;

    ecusim::Engine &carA() { return moved ? parked : rig.ecu(); }
    ecusim::Engine &carB() { return moved ? rig.ecu() : parked; }
    Context &ctx() { return rig.ctx(); }

    // A falls off the line (it hears and sends nothing), the watchdog says so, and then
    // A answers again (the same car) or B takes its place (the cable moved); either
    // streams from the watchdog's next request on, A from where it stood. What the
    // fitter does before the watchdog speaks is done once A's frames come garbled: no
    // good frame of A's carries it. The ECU's log starts afresh before it answers.
    bool silenceThen(bool sameCar, const std::function<void()> &beforeTheWatchdog = {}) {
        if (beforeTheWatchdog) {
            if (!rig.garbleFrames()) {
                qWarning("never came: a garbled frame");
                return false;
            }
            beforeTheWatchdog();
        }
        rig.ecu().cut(3'600'000, rig.sim.nowMs());
        if (!waitFor(rig, [&] { return ctx().status.statusTone() != StatusTone::Connected; },
                     "the watchdog's silence"))
            return false;
        rig.sim.clearLog();
        if (sameCar) {
            rig.ecu().faults.badMarkers = 0;
            rig.ecu().cut(0, rig.sim.nowMs());
        } else {
            std::swap(rig.ecu(), parked);
            moved = true;
        }
        const int frames = rig.ecu().framesSent();
        return waitFor(rig, [&] { return ctx().status.statusTone() == StatusTone::Connected && rig.ecu().framesSent() > frames + 3; },
                       "the frames after the silence");
    }

    // The gas pair writes (lo 2C hi, lo 63 hi) the ECU on the line received.
    QStringList gasWritesReceived() {
        QStringList writes;
        for (const QString &message : rig.received())
            if (message.mid(3, 2) == QLatin1String("2C") || message.mid(3, 2) == QLatin1String("63"))
                writes << message;
        return writes;
    }

    // The page closed and B's stream stopped, or a gas write reached B.
    bool closedOrWritten() {
        return waitFor(rig,
                       [&] {
                           return !gasWritesReceived().isEmpty() ||
                                  (!rig.form->page<Frame11>().isVisible() &&
                                   rig.received().contains(QStringLiteral("AA 4D 00")) && !rig.ecu().busy());
                       },
                       "the page's close");
    }

    // B as the page's exit leaves it: on petrol, out of channel mode, its stream stopped,
    // and never given a gas pair. It was looked at once on its frames: the exit runs on
    // them.
    void bAtRestWithItsOwnPair() {
        QVERIFY(rig.settle());
        const QStringList received = rig.receivedOnce();
        QVERIFY2(received.mid(received.size() - 5) ==
                     (QStringList{"AA 4D 02", "16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}),
                 qPrintable(received.join(", ")));
        QVERIFY2(received.indexOf(TheLook[1]) == received.indexOf(TheLook[0]) + 1 &&
                     received.indexOf(TheLook[2]) == received.indexOf(TheLook[1]) + 1,
                 qPrintable(received.join(", ")));
        QCOMPARE(received.count(TheLook[1]), 1);
        QVERIFY2(gasWritesReceived().isEmpty(), qPrintable(QStringLiteral("B received ") + gasWritesReceived().join(", ")));
        QCOMPARE(carB().gasWrites.multiplierCount, 0);
        QCOMPARE(carB().gasWrites.offsetCount, 0);
        QCOMPARE(carB().gasMultiplier(), carB().data[3] / 16384.0);
        QVERIFY(!carB().channels.mode);
        QCOMPARE(carB().live.fuelState & 0x20, 0x20);
        QVERIFY(!carB().busy());
    }

    // What the fitter reads when B answers: whether he keeps his edits (he takes B's
    // settings unless he keeps them), then why the page closed.
    void toldOfB(const QStringList &told) {
        QCOMPARE(told.size(), 2);
        QVERIFY(told[0].endsWith(ui::text(ui::Msg::KeepOrReadThisEcu, ctx().texts.LangIndex)));
        QCOMPARE(told[1], ui::text(ui::Msg::CalibrationClosedForOtherEcu, ctx().texts.LangIndex));
    }
};

// The message boxes raised while it lives, their texts kept in order: the question
// about edits for another ECU answered Cancel (they are kept) when asked to, every other
// one OK.
struct Answers {
    explicit Answers(bool keepEdits) {
        platform::setMessageAnswerer([this, keepEdits](const platform::MessageRequest &request) {
            texts << request.text;
            const bool question = request.text.endsWith(ui::text(ui::Msg::KeepOrReadThisEcu, 0)) ||
                                  request.text.endsWith(ui::text(ui::Msg::KeepOrReadThisEcu, 1));
            return question && keepEdits ? platform::Answer::Cancel : platform::Answer::Ok;
        });
    }
    ~Answers() { platform::setMessageAnswerer({}); }
    QStringList texts;
};

// A click on a slider's arrow: "-" at its left end, "+" at its right.
void clickArrow(QScrollBar *bar, bool up) {
    const int arrow = bar->height() / 2;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(up ? bar->width() - arrow : arrow, arrow));
}

// What the ECU received from a command on, and before it.
QStringList from(const QStringList &received, const QString &first) { return received.mid(received.indexOf(first)); }

}  // namespace

class TestCableMovedEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // MANUEL AYAR on A (1.00 / 1.00 ms at 3.00 ms), A silent for longer than the
    // watchdog waits, then a slider's arrow clicked once frames come again, or a move
    // made before (A's frames garbled) that waits for its frame. The move's write first
    // looks which ECU answers: the page's stream stopped, both blocks read.
    //  - A again: the stream is asked for again and the move is written (the multiplier
    //    and the offset computed with it); nothing is told, the page carries on, and the
    //    next move is written without another look.
    //  - B: the move is not written; the fitter is asked about his edits, and the page
    //    closes, saying why, to the calibration menu when he took B's settings, to the
    //    user files page when he kept his moves (for no ECU). B gets nothing of A's and is
    //    left at rest by the page's exit, and A keeps the pair it was given.
    void aManualMoveAfterASilence_data() {
        QTest::addColumn<bool>("sameCar");
        QTest::addColumn<bool>("multiplier");
        QTest::addColumn<bool>("beforeTheWatchdog");
        QTest::newRow("the same car, the multiplier's + once it streams") << true << true << false;
        QTest::newRow("the same car, the multiplier's + before the watchdog spoke") << true << true << true;
        QTest::newRow("another car, the multiplier's + once it streams") << false << true << false;
        QTest::newRow("another car, the offset's + once it streams") << false << false << false;
        QTest::newRow("another car, the multiplier's + before the watchdog spoke, edits kept") << false << true << true;
    }
    void aManualMoveAfterASilence() {
        QFETCH(bool, sameCar);
        QFETCH(bool, multiplier);
        QFETCH(bool, beforeTheWatchdog);
        TwoCarsOnOnePort cars;
        Answers answers(beforeTheWatchdog);
        LinkRig &rig = cars.rig;
        Context &ctx = cars.ctx();
        auto &a = rig.ecu().data;
        a[0] = 16384, a[1] = 2000, a[2] = 6000, a[3] = 16384, a[4] = 2000;
        rig.ecu().config[19] |= 2;  // the lambda sensor connected
        auto &b = cars.parked.data;
        b[0] = b[3] = 24576, b[1] = b[4] = 1000, b[2] = 7000, b[12] = 2000;
        QVERIFY(rig.connect());
        rig.form->show();
        rig.form->Command2->click();
        menu(ctx).button("Command10")->click();
        Frame30 &page = rig.form->page<Frame30>();
        QVERIFY(page.isVisible());
        // The write timer's first write of A's pair out of the way.
        QVERIFY(waitFor(rig, [&] { return rig.ecu().gasWrites.offsetCount == 1 && ctx.jobs.JobCode == JobManualPage; },
                        "A's pair written"));

        QScrollBar *slider = multiplier ? page.HScroll1 : page.HScroll2;
        if (beforeTheWatchdog) {
            QVERIFY(cars.silenceThen(sameCar, [&] {
                clickArrow(slider, true);
                QCOMPARE(slider->value(), 101);
                QCOMPARE(ctx.jobs.JobCode, int(JobMultiplierWrite));
            }));
        } else {
            QVERIFY(cars.silenceThen(sameCar));
            clickArrow(slider, true);
        }

        if (sameCar) {
            // The look, the stream again, then the move: the multiplier 1.01 and the offset
            // that keeps the gas time at 3.00 ms.
            QVERIFY(waitFor(rig, [&] { return rig.ecu().gasWrites.offsetCount == 2; }, "the move written"));
            QStringList received = from(rig.receivedOnce(), TheLook[0]);
            QVERIFY2(received.mid(0, 5) == TheLook + QStringList{"AA 4D 02"} + QStringList{cars.gasWritesReceived().value(0)},
                     qPrintable(received.join(", ")));
            QCOMPARE(cars.gasWritesReceived().size(), 2);
            QCOMPARE(rig.ecu().gasWrites.multiplierCount, 2);
            QVERIFY(qAbs(rig.ecu().gasMultiplier() - 1.01) < 1e-4);
            QVERIFY(qAbs(rig.ecu().gasOffsetMs() - ctx.blocks.GasOffset) < 1e-4);
            QCOMPARE(ctx.blocks.GasMultiplier, 1.01f);
            QCOMPARE(ctx.link.EcuMayHaveChanged, 0);
            QVERIFY(page.isVisible());
            QCOMPARE(ctx.link.RequestMode, ModeCalibrationStream);
            QVERIFY(waitFor(rig, [&] { return ctx.status.statusTone() == StatusTone::Connected; }, "the status box green"));
            QCOMPARE(answers.texts, QStringList{});

            // The next move goes without a look.
            rig.sim.clearLog();
            clickArrow(page.HScroll1, true);
            QVERIFY(waitFor(rig, [&] { return rig.ecu().gasWrites.offsetCount == 3; }, "the next move written"));
            QCOMPARE(rig.received().filter(QRegularExpression("^AA (4D|58|42) ")), QStringList{});
            QCOMPARE(page.HScroll1->value(), 102);
            QVERIFY(page.isVisible());
            QCOMPARE(answers.texts, QStringList{});
            return;
        }

        QVERIFY(cars.closedOrWritten());
        cars.bAtRestWithItsOwnPair();
        // A holds the pair it was given, and was given nothing since.
        QCOMPARE(cars.carA().gasWrites.multiplierCount, 1);
        QCOMPARE(cars.carA().gasWrites.offsetCount, 1);
        QCOMPARE(cars.carA().gasMultiplier(), 1.0);
        QCOMPARE(cars.carA().gasOffsetMs(), 1.0);
        // The fitter: asked, told why, and where the page's exit takes him.
        cars.toldOfB(answers.texts);
        QVERIFY(!rig.form->page<Frame11>().isVisible());
        if (beforeTheWatchdog) {
            QCOMPARE(ctx.cal.CalibrationChanged, 1);
            QCOMPARE(ctx.blocks.GasMultiplier, 1.01f);
            QVERIFY(rig.form->page<UserFilesPage>().isVisible());
        } else {
            // B's settings, read in place of A's.
            QCOMPARE(ctx.cal.CalibrationChanged, 0);
            QCOMPARE(ctx.blocks.GasMultiplier, 1.5f);
            QCOMPARE(ctx.blocks.GasOffset, 0.5f);
            QVERIFY(menu(ctx).button("Command10")->isVisible());
        }
    }

    // MANUEL AYAR on A, A silent for longer than the watchdog waits and silent still when
    // the fitter clicks a slider's arrow: the look gets no answer. The move is not taken
    // and no ECU gets a gas write; the read's notice says the ECU could not be read, and
    // the page closes as its ÇIKIŞ closes it on a silent ECU (the car may still be in
    // channel mode: told and owed), saying why.
    void aManualMoveIntoASilenceWritesNothing() {
        TwoCarsOnOnePort cars;
        Messages messages;
        LinkRig &rig = cars.rig;
        Context &ctx = cars.ctx();
        auto &a = rig.ecu().data;
        a[0] = 16384, a[1] = 2000, a[2] = 6000, a[3] = 16384, a[4] = 2000;
        rig.ecu().config[19] |= 2;  // the lambda sensor connected
        QVERIFY(rig.connect());
        rig.form->show();
        rig.form->Command2->click();
        menu(ctx).button("Command10")->click();
        Frame30 &page = rig.form->page<Frame30>();
        QVERIFY(page.isVisible());
        QVERIFY(waitFor(rig, [&] { return rig.ecu().gasWrites.offsetCount == 1 && ctx.jobs.JobCode == JobManualPage; },
                        "A's pair written"));

        rig.ecu().cut(3'600'000, rig.sim.nowMs());
        QVERIFY(waitFor(rig, [&] { return ctx.link.EcuMayHaveChanged == 1; }, "the watchdog's silence"));
        clickArrow(page.HScroll1, true);

        QVERIFY(!rig.form->page<Frame11>().isVisible());
        QVERIFY(menu(ctx).button("Command10")->isVisible());
        QCOMPARE(rig.ecu().gasWrites.multiplierCount, 1);
        QCOMPARE(rig.ecu().gasWrites.offsetCount, 1);
        QCOMPARE(ctx.blocks.GasMultiplier, 1.0f);
        QCOMPARE(page.HScroll1->value(), 100);
        QCOMPARE(ctx.cal.CalibrationChanged, 0);
        QCOMPARE(form2(ctx).Label1->text(), QStringLiteral("T46"));
        QVERIFY(form2(ctx).Command4->isVisible());
        QCOMPARE(messages.texts, (QStringList{ui::text(ui::Msg::PetrolNotTold, ctx.texts.LangIndex),
                                              ui::text(ui::Msg::CalibrationClosedForOtherEcu, ctx.texts.LangIndex)}));
        QVERIFY(ctx.link.Car.PetrolReturnDue);
        QCOMPARE(ctx.link.EcuMayHaveChanged, 1);
    }

    // OTOMATİK AYAR on A, A silent for longer than the watchdog waits during a step, then
    // A again or B in its place. A gas step's silence hands it to the stage restart, whose
    // chain brings the car that answers back to petrol and out of channel mode on its
    // frames; a petrol step's silence starts its samples afresh, and the step runs to its
    // end. Either way the gas step about to begin (again) first looks which ECU answers.
    //  - A again: the gas step begins, as BAŞLA begins it (channel mode, the stream asked
    //    for), writes A's pair and runs; the petrol step measured before stays done, and
    //    nothing is told.
    //  - B: nothing that puts it in channel mode or on gas, and no gas pair; the fitter
    //    is asked about his edits (he takes B's settings), and the page closes, saying
    //    why, leaving B at rest by its exit.
    void anAutomaticStepAfterASilence_data() {
        QTest::addColumn<bool>("sameCar");
        QTest::addColumn<bool>("petrolStep");
        QTest::newRow("the same car, in a gas pass") << true << false;
        QTest::newRow("the same car, in the petrol step") << true << true;
        QTest::newRow("another car, in a gas pass") << false << false;
        QTest::newRow("another car, in the petrol step") << false << true;
    }
    void anAutomaticStepAfterASilence() {
        QFETCH(bool, sameCar);
        QFETCH(bool, petrolStep);
        TwoCarsOnOnePort cars;
        Messages messages;
        LinkRig &rig = cars.rig;
        Context &ctx = cars.ctx();
        setUpIdlingCar(rig.ecu());
        setUpIdlingCar(cars.parked);
        cars.parked.data[3] = 20480;  // B's own multiplier, 1.25
        cars.parked.data[12] = 2000;
        QVERIFY(rig.connect());
        rig.form->show();
        ctx.screen.showSubMenu(MenuCalibration);
        menu(ctx).button("Command9")->click();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(page.isVisible());
        if (!petrolStep)
            ctx.cal.CalStage = JobGasIdleUnloadedStart;
        page.Command60->click();
        if (petrolStep)
            QVERIFY(waitFor(rig, [&] { return ctx.cal.SampleCount > 10; }, "petrol samples"));
        else
            QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample; }, "a gas pass"));
        const ecusim::GasWrites aGiven = rig.ecu().gasWrites;

        QVERIFY(cars.silenceThen(sameCar));
        QCOMPARE(ctx.cal.CalStage, petrolStep ? int(JobPetrolIdleUnloaded) : int(JobGasIdleUnloadedStart));
        if (!sameCar) {
            QVERIFY(cars.closedOrWritten());
            cars.bAtRestWithItsOwnPair();
            QVERIFY(!rig.received().contains(QStringLiteral("21 21 05")));
            QCOMPARE(cars.carA().gasWrites.multiplierCount, aGiven.multiplierCount);
            QCOMPARE(cars.carA().gasWrites.offsetCount, aGiven.offsetCount);
            cars.toldOfB(messages.texts);
            QVERIFY(!page.isVisible());
            QVERIFY(menu(ctx).button("Command9")->isVisible());
            return;
        }

        // The gas step runs again on A, with A's pair written again.
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample &&
                                          rig.ecu().gasWrites.offsetCount > aGiven.offsetCount; },
                        "the gas step on A"));
        // The watchdog's requests for the stream aside, before the look.
        const QStringList all = rig.receivedOnce();
        QStringList received = all.mid(0, all.indexOf(TheLook[0]));
        received.removeAll(QStringLiteral("AA 4D 02"));
        received += from(all, TheLook[0]);
        // The step's opening (channel mode, its stream), then its first frames: channel
        // mode, A's multiplier.
        const QStringList theStart{"21 21 05", "AA 4D 02", "21 21 05", "00 2C 40"};
        const QStringList restart{"16 16 0F", "21 21 0A", "21 21 00"};
        QVERIFY2(from(received, TheLook[0]).mid(0, 7) == TheLook + theStart, qPrintable(all.join(", ")));
        if (petrolStep) {
            // No read while the petrol step ran on: it measured to its end first.
            QCOMPARE(received.indexOf(TheLook[0]), 0);
            QCOMPARE(page.Label55->text(), QStringLiteral("OK"));
            QCOMPARE(backColour(page.Frame19), colours::LightGreen);
        } else {
            QVERIFY2(received.mid(0, 3) == restart && received.indexOf(TheLook[0]) == 3, qPrintable(all.join(", ")));
        }
        QCOMPARE(received.count(TheLook[1]), 1);
        QVERIFY(rig.ecu().channels.mode);
        QCOMPARE(backColour(page.Frame23), colours::Yellow);
        QVERIFY(!page.Command60->isEnabled());
        QVERIFY(page.Command61->isEnabled());
        QCOMPARE(ctx.link.EcuMayHaveChanged, 0);
        QVERIFY(page.isVisible());
        QCOMPARE(messages.texts, QStringList{});
    }

    // OTOMATİK AYAR measuring the unloaded gas step on A, A cut from the line, DURDUR
    // into the silence (no frame shows its chain heard: the fitter is told, the way back
    // owed), and the cable moved to B, which sends nothing until asked: BAŞLA (or the
    // unloaded pair's button, which asks for the stream again) pays the way back, looks
    // at the ECU that answers, finds another and starts nothing. The fitter chooses about
    // his edits (he takes B's settings), and the page closes to the calibration menu,
    // saying why. B receives the stop's chain still in the line, the way back and the
    // look's block reads, nothing that puts it on gas or in channel mode, and no gas pair.
    void startAfterTheCableMovedWritesNoOtherCar_data() {
        QTest::addColumn<bool>("pairButton");
        QTest::newRow("BAŞLA") << false;
        QTest::newRow("the unloaded pair's button") << true;
    }
    void startAfterTheCableMovedWritesNoOtherCar() {
        QFETCH(bool, pairButton);
        TwoCarsOnOnePort cars;
        Messages messages;
        LinkRig &rig = cars.rig;
        Context &ctx = cars.ctx();
        setUpIdlingCar(rig.ecu());
        setUpIdlingCar(cars.parked);
        cars.parked.data[3] = 20480;  // B's own multiplier, 1.25
        cars.parked.data[12] = 2000;
        QVERIFY(rig.connect());
        rig.form->show();
        ctx.screen.showSubMenu(MenuCalibration);
        menu(ctx).button("Command9")->click();
        AutoCalibrationPage &page = rig.form->page<AutoCalibrationPage>();
        QVERIFY(page.isVisible());
        ctx.cal.CalStage = JobGasIdleUnloadedStart;
        page.Command60->click();
        QVERIFY(waitFor(rig, [&] { return ctx.jobs.JobCode == JobGasIdleUnloadedSample; }, "a gas pass"));
        const ecusim::GasWrites aGiven = rig.ecu().gasWrites;

        rig.ecu().cut(3'600'000, rig.sim.nowMs());
        QVERIFY(waitFor(rig, [&] { return ctx.link.EcuMayHaveChanged == 1; }, "the watchdog's silence"));
        QTest::mouseClick(page.Command61, Qt::LeftButton);
        QVERIFY(page.Command60->isEnabled());
        QCOMPARE(messages.texts, QStringList{ui::text(ui::Msg::PetrolNotTold, 0)});
        messages.texts.clear();
        std::swap(rig.ecu(), cars.parked);
        cars.moved = true;
        rig.sim.clearLog();
        QPushButton *start = pairButton ? page.Command43 : page.Command60;
        QVERIFY(start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);

        QVERIFY(!page.isVisible());
        QVERIFY(menu(ctx).button("Command9")->isVisible());
        QVERIFY(rig.settle());
        const QStringList received = rig.receivedOnce();
        // The stop's chain (after a request for the stream that carries it, when one
        // reached B), the way back owed, then the look (each block read twice, counted
        // once).
        const QStringList chainThenLook{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00", "16 16 0F",
                                        "21 21 0A", "21 21 00", "AA 58 02", "AA 42 02"};
        QStringList beforeTheChain = received.mid(0, received.indexOf(QStringLiteral("16 16 0F")));
        beforeTheChain.removeAll(QStringLiteral("AA 4D 02"));
        QVERIFY2(beforeTheChain.isEmpty() && received.mid(received.indexOf(QStringLiteral("16 16 0F"))) == chainThenLook,
                 qPrintable(received.join(", ")));
        QVERIFY2(cars.gasWritesReceived().isEmpty(), qPrintable(QStringLiteral("B received ") + cars.gasWritesReceived().join(", ")));
        QCOMPARE(cars.carB().gasWrites.multiplierCount, 0);
        QCOMPARE(cars.carB().gasWrites.offsetCount, 0);
        QVERIFY(!cars.carB().channels.mode);
        QCOMPARE(cars.carB().live.fuelState & 0x20, 0x20);
        QVERIFY(!cars.carB().busy());
        QCOMPARE(cars.carA().gasWrites.multiplierCount, aGiven.multiplierCount);
        QCOMPARE(cars.carA().gasWrites.offsetCount, aGiven.offsetCount);
        // Asked about his edits, he took B's settings; then told why the page closed.
        cars.toldOfB(messages.texts);
        QCOMPARE(ctx.blocks.GasMultiplier, 1.25f);
        QCOMPARE(ctx.link.EcuMayHaveChanged, 0);
    }
};

QTEST_MAIN(TestCableMovedEndToEnd)
#include "test_cablemoved_e2e.moc"
