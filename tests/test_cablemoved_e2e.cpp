#include "calibration/autocalibrationpage.h"
#include "calibration/frame11.h"
#include "link/jobcodes.h"
#include "link/linkstate.h"
#include "link/screen.h"
#include "settings/ecublocks.h"
#include "support/autorig.h"
#include "support/linkrig.h"
#include "support/messages.h"
#include "support/windows.h"
#include "ui/messages.h"
#include <QPushButton>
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
    // takes its place; B streams from the watchdog's next request on.
    bool moveTheCable() {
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

}  // namespace

class TestCableMovedEndToEnd : public QObject {
    Q_OBJECT
private slots:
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
};

QTEST_MAIN(TestCableMovedEndToEnd)
#include "test_cablemoved_e2e.moc"
