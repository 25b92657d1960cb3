#include "settings/comfortrules.h"
#include "settings/ecublocks.h"
#include "settings/holdrepeat.h"
#include <QTest>
#include <functional>
#include <vector>

namespace {

// A fake clock for Timer15: the one-shot timer is armed with the interval the repeat
// asks for and fires when the clock passes it. `heldUntil` is when the window system
// stops seeing the button down; `releasedAt` is when the mouse-up arrives (never, for
// a release that is lost).
struct FakeTimer15 {
    HoldRepeat &repeat;
    std::vector<int> stepTimes;  // ms after the press

    void hold(HoldTarget target, int index, int heldUntil, int releasedAt,
              const std::function<void(const HoldStep &)> &run = {}) {
        const auto step = [&](int now, const HoldStep &s) {
            stepTimes.push_back(now);
            if (run)
                run(s);
        };
        step(0, repeat.press(target, index));
        int now = 0;
        // The test's own bound: a minute of simulated time, far beyond any hold here.
        while (repeat.running() && now + repeat.interval() <= 60000) {
            const int fires = now + repeat.interval();
            if (fires >= releasedAt) {
                repeat.release();
                break;
            }
            now = fires;
            if (const auto s = repeat.tick(now < heldUntil))
                step(now, *s);
        }
    }
};

constexpr int Never = 1 << 30;

}  // namespace

// One step at the press, the first repeat after 1000 ms (800 ms once a pair was
// released), then every 100 ms; a hold that the window system no longer sees ends.
class TestHoldRepeat : public QObject {
    Q_OBJECT
private slots:
    void timing() {
        HoldRepeat repeat;
        FakeTimer15 timer{repeat, {}};
        timer.hold(HoldTarget::TipIn, 0, Never, 50);  // a short click
        QCOMPARE(timer.stepTimes, (std::vector<int>{0}));

        // The first pause is 1000 ms only until the first release of the run.
        HoldRepeat fresh;
        FakeTimer15 first{fresh, {}};
        first.hold(HoldTarget::PowerTurn, 1, Never, 1450);
        QCOMPARE(first.stepTimes, (std::vector<int>{0, 1000, 1100, 1200, 1300, 1400}));
        FakeTimer15 later{fresh, {}};
        later.hold(HoldTarget::PowerTurn, 1, Never, 1450);
        QCOMPARE(later.stepTimes,
                 (std::vector<int>{0, 800, 900, 1000, 1100, 1200, 1300, 1400}));
        QVERIFY(!fresh.running());
        QCOMPARE(fresh.interval(), HoldRepeat::LaterFirstRepeatMs);
        // The configuration panel's exit brings the 1000 ms back.
        fresh.panelLeft();
        FakeTimer15 afterExit{fresh, {}};
        afterExit.hold(HoldTarget::PowerTurn, 1, Never, 1150);
        QCOMPARE(afterExit.stepTimes, (std::vector<int>{0, 1000, 1100}));
    }

    void repeatsTheLastPress() {
        HoldRepeat repeat;
        std::vector<std::pair<HoldTarget, int>> run;
        FakeTimer15 timer{repeat, {}};
        timer.hold(HoldTarget::Injector, 1, Never, 1150,
                   [&](const HoldStep &s) { run.emplace_back(s.target, s.index); });
        timer.hold(HoldTarget::IdleSwitch, 0, Never, 50,
                   [&](const HoldStep &s) { run.emplace_back(s.target, s.index); });
        const std::vector<std::pair<HoldTarget, int>> expected{
            {HoldTarget::Injector, 1}, {HoldTarget::Injector, 1}, {HoldTarget::Injector, 1},
            {HoldTarget::IdleSwitch, 0}};
        QCOMPARE(run, expected);
        QVERIFY(!repeat.tick(true));  // no timer runs after the release
    }

    // The mouse-up never comes (the button went away under the mouse): the repeats stop
    // with the first tick that finds the button up, far from the value's limit.
    void lostReleaseStopsTheRepeats() {
        EcuBlocks blocks;
        setConfigPair(blocks, IdleSwitchPeriodLow, 37500);  // 100 rpm
        blocks.OptionFlags[IdleSwitchEnableFlag] = 1;
        HoldRepeat repeat;
        FakeTimer15 timer{repeat, {}};
        timer.hold(HoldTarget::IdleSwitch, 0, 1250, Never,
                   [&](const HoldStep &s) { stepIdleSwitchRpm(blocks, s.index); });
        QCOMPARE(timer.stepTimes, (std::vector<int>{0, 1000, 1100, 1200}));
        QCOMPARE(idleSwitchView(blocks).rpm, "180");
        QVERIFY(!repeat.running());
        // It ended like a release: the next press pauses 800 ms.
        QCOMPARE(repeat.interval(), HoldRepeat::LaterFirstRepeatMs);
    }
};

QTEST_GUILESS_MAIN(TestHoldRepeat)
#include "test_holdrepeat.moc"
