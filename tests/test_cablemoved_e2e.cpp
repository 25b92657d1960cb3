#include "calibration/autocalibrationpage.h"
#include "calibration/frame11.h"
#include "calibration/frame30.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/screen.h"
#include "settings/ecublocks.h"
#include "settings/userfilespage.h"
#include "support/autorig.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/windows.h"
#include "ui/messages.h"
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <utility>

// A calibration page left open on car A while the cable moves to car B on the same port:
// a few silent seconds, the watchdog blinks, and B streams once asked. Whatever the
// fitter or the page does next, B gets neither A's gas pair nor a move made for A; the
// page closes, saying why, and B is left at rest.
namespace {

constexpr int WaitMs = 30000;

bool waitFor(LinkRig &rig, const std::function<bool()> &done, const char *what) {
    if (rig.sim.waitUntil(done, WaitMs))
        return true;
    qWarning("never came: %s", what);
    return false;
}

// Car A on the port until the cable moves; then car B in its place, A put aside with
// what it holds and what it received.
struct TwoCarsOnOnePort {
    LinkRig rig;
    ecusim::Engine parked;  // B until the cable moves, A after
    bool moved = false;

    ecusim::Engine &carA() { return moved ? parked : rig.ecu(); }
    ecusim::Engine &carB() { return moved ? rig.ecu() : parked; }
    Context &ctx() { return rig.ctx(); }

    // A falls off the line (it hears and sends nothing), the watchdog says so, and B
    // takes its place; B streams from the watchdog's next request on. What the fitter
    // does before the watchdog speaks is done once A's frames come garbled: no good frame
    // of A's carries it.
    bool moveTheCable(const std::function<void()> &beforeTheWatchdog = {}) {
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
        std::swap(rig.ecu(), parked);
        moved = true;
        return waitFor(rig, [&] { return ctx().status.statusTone() == StatusTone::Connected && rig.ecu().framesSent() > 3; },
                       "B's frames");
    }

    // The gas pair writes (lo 2C hi, lo 63 hi) B received.
    QStringList gasWritesToB() {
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
                           return !gasWritesToB().isEmpty() ||
                                  (!rig.form->page<Frame11>().isVisible() &&
                                   rig.received().contains(QStringLiteral("AA 4D 00")));
                       },
                       "the page's close");
    }

    // B as the page's exit leaves it: on petrol, out of channel mode, its stream stopped,
    // and never given a gas pair.
    void bAtRestWithItsOwnPair() {
        QVERIFY(rig.settle());
        const QStringList received = rig.received();
        QCOMPARE(received.mid(received.size() - 4), (QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"}));
        QCOMPARE(carB().gasWrites.multiplierCount, 0);
        QCOMPARE(carB().gasWrites.offsetCount, 0);
        QCOMPARE(carB().gasMultiplier(), carB().data[3] / 16384.0);
        QVERIFY(!carB().channels.mode);
        QCOMPARE(carB().live.fuelState & 0x20, 0x20);
        QVERIFY(!carB().busy());
    }

    // What the fitter reads: why the page closed, once.
    QStringList told() {
        return {ui::text(ui::Msg::CalibrationClosedForOtherEcu, ctx().texts.LangIndex)};
    }
};

// A click on a slider's arrow: "-" at its left end, "+" at its right.
void clickArrow(QScrollBar *bar, bool up) {
    const int arrow = bar->height() / 2;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(up ? bar->width() - arrow : arrow, arrow));
}

}  // namespace

class TestCableMovedEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // MANUEL AYAR on A (1.00 / 1.00 ms at 3.00 ms), the cable moved to B, a slider's
    // arrow clicked. Once the watchdog has said that another ECU may answer, the move is
    // not taken: the page closes to the calibration menu, saying why. A move made before
    // (A's frames garbled, the cable on its way) waits for a frame: B's first one does
    // not carry it. It stays the fitter's unsaved change, for no ECU, and the page closes
    // to the user files page to save it. Either way B gets nothing of A's and is left at
    // rest, and A keeps the pair it was given.
    void aManualMoveGoesToNoCar_data() {
        QTest::addColumn<bool>("multiplier");
        QTest::addColumn<bool>("beforeTheWatchdog");
        QTest::newRow("the multiplier's + once B streams") << true << false;
        QTest::newRow("the offset's + once B streams") << false << false;
        QTest::newRow("the multiplier's + before the watchdog spoke") << true << true;
    }
    void aManualMoveGoesToNoCar() {
        QFETCH(bool, multiplier);
        QFETCH(bool, beforeTheWatchdog);
        TwoCarsOnOnePort cars;
        Messages messages;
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
            QVERIFY(cars.moveTheCable([&] {
                clickArrow(slider, true);
                QCOMPARE(slider->value(), 101);
                QCOMPARE(ctx.jobs.JobCode, int(JobMultiplierWrite));
            }));
        } else {
            QVERIFY(cars.moveTheCable());
            clickArrow(slider, true);
        }
        QVERIFY(cars.closedOrWritten());

        QVERIFY2(cars.gasWritesToB().isEmpty(), qPrintable(QStringLiteral("B received ") + cars.gasWritesToB().join(", ")));
        cars.bAtRestWithItsOwnPair();
        // A holds the pair it was given, and was given nothing since.
        QCOMPARE(cars.carA().gasWrites.multiplierCount, 1);
        QCOMPARE(cars.carA().gasWrites.offsetCount, 1);
        QCOMPARE(cars.carA().gasMultiplier(), 1.0);
        QCOMPARE(cars.carA().gasOffsetMs(), 1.0);
        // The fitter: told why, and where the page's exit takes him.
        QCOMPARE(messages.texts, cars.told());
        QVERIFY(!rig.form->page<Frame11>().isVisible());
        if (beforeTheWatchdog) {
            QCOMPARE(ctx.cal.CalibrationChanged, 1);
            QCOMPARE(ctx.blocks.GasMultiplier, 1.01f);
            QVERIFY(rig.form->page<UserFilesPage>().isVisible());
        } else {
            QCOMPARE(ctx.cal.CalibrationChanged, 0);
            QCOMPARE(ctx.blocks.GasMultiplier, 1.0f);
            QCOMPARE(ctx.blocks.GasOffset, 1.0f);
            QCOMPARE(page.HScroll1->value(), 100);
            QCOMPARE(page.HScroll2->value(), 100);
            QVERIFY(menu(ctx).button("Command10")->isVisible());
        }
    }

    // OTOMATİK AYAR measuring the unloaded gas step on A, the cable moved to B: the
    // watchdog's restart of the step brings B to petrol and out of channel mode, and
    // there it stops: the step begun again would put B in channel mode and write A's
    // pair. The page closes, saying why.
    void anAutomaticGasStepWritesNoOtherCar() {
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

        QVERIFY(cars.moveTheCable());
        QVERIFY(cars.closedOrWritten());

        QVERIFY2(cars.gasWritesToB().isEmpty(), qPrintable(QStringLiteral("B received ") + cars.gasWritesToB().join(", ")));
        cars.bAtRestWithItsOwnPair();
        QVERIFY(!rig.received().contains(QStringLiteral("21 21 05")));
        QCOMPARE(cars.carA().gasWrites.multiplierCount, aGiven.multiplierCount);
        QCOMPARE(cars.carA().gasWrites.offsetCount, aGiven.offsetCount);
        QCOMPARE(cars.carA().gasWrites.multiplierWord, aGiven.multiplierWord);
        QCOMPARE(messages.texts, cars.told());
        QVERIFY(!page.isVisible());
        QVERIFY(menu(ctx).button("Command9")->isVisible());
    }

    // OTOMATİK AYAR measuring the unloaded gas step on A, A cut from the line, DURDUR
    // into the silence, and the cable moved to B, which sends nothing until asked:
    // BAŞLA (or the unloaded pair's button, which asks for the stream again) looks first
    // at the ECU that answers, finds another and starts nothing. The fitter chooses about
    // his edits (he takes B's settings), and the page closes to the calibration menu,
    // saying why. B receives the rest of the stop's chain and the look's block reads,
    // nothing that puts it on gas or in channel mode, and no gas pair.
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
        // The rest of the stop's chain (after a request for the stream that carries it,
        // when one reached B), then the look (each block read twice, counted once).
        const QStringList chainThenLook{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00", "AA 58 02", "AA 42 02"};
        QStringList beforeTheChain = received.mid(0, received.indexOf(QStringLiteral("16 16 0F")));
        beforeTheChain.removeAll(QStringLiteral("AA 4D 02"));
        QVERIFY2(beforeTheChain.isEmpty() && received.mid(received.indexOf(QStringLiteral("16 16 0F"))) == chainThenLook,
                 qPrintable(received.join(", ")));
        QVERIFY2(cars.gasWritesToB().isEmpty(), qPrintable(QStringLiteral("B received ") + cars.gasWritesToB().join(", ")));
        QCOMPARE(cars.carB().gasWrites.multiplierCount, 0);
        QCOMPARE(cars.carB().gasWrites.offsetCount, 0);
        QVERIFY(!cars.carB().channels.mode);
        QCOMPARE(cars.carB().live.fuelState & 0x20, 0x20);
        QVERIFY(!cars.carB().busy());
        QCOMPARE(cars.carA().gasWrites.multiplierCount, aGiven.multiplierCount);
        QCOMPARE(cars.carA().gasWrites.offsetCount, aGiven.offsetCount);
        // Asked about his edits, he took B's settings; then told why the page closed.
        QCOMPARE(messages.texts.size(), 2);
        QVERIFY(messages.texts[0].endsWith(ui::text(ui::Msg::KeepOrReadThisEcu, ctx.texts.LangIndex)));
        QCOMPARE(messages.texts.mid(1), cars.told());
        QCOMPARE(ctx.blocks.GasMultiplier, 1.25f);
        QCOMPARE(ctx.link.EcuMayHaveChanged, 0);
    }
};

QTEST_MAIN(TestCableMovedEndToEnd)
#include "test_cablemoved_e2e.moc"
