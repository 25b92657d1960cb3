#include "link/carstate.h"
#include "link/liveframe.h"
#include <QStringList>
#include <QTest>

// The car's record on its own: what each command asks, what frames confirm, and what
// brings the car to rest from it.
namespace {

LiveFrame frame(bool isLong, int fuelState, int ecuStateLo = 0x02) {
    LiveFrame f;
    f.isLong = isLong;
    f.bytes[0] = 0xE1;
    f.bytes[1] = fuelState;
    f.bytes[18] = 0x55;
    f.bytes[19] = 0x55;
    if (isLong)
        f.bytes[36] = ecuStateLo;
    return f;
}

QStringList texts(const std::vector<Command> &commands) {
    QStringList out;
    for (const Command &c : commands)
        out << QStringLiteral("%1 %2 %3")
                   .arg(c[0], 2, 16, QLatin1Char('0'))
                   .arg(c[1], 2, 16, QLatin1Char('0'))
                   .arg(c[2], 2, 16, QLatin1Char('0'))
                   .toUpper();
    return out;
}

void send(CarState &car, std::initializer_list<Command> commands) {
    for (const Command &c : commands)
        noteCommandSent(car, c);
}

}  // namespace

class TestCarState : public QObject {
    Q_OBJECT
private slots:
    // What each road left the car asked for, and what takes it back from there.
    void toRestFromWhatWasAsked_data() {
        QTest::addColumn<int>("road");
        QTest::addColumn<QStringList>("rest");
        QTest::newRow("the live page on gas, streaming") << 0 << QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"};
        QTest::newRow("the live page left its own way") << 1 << QStringList{"21 21 00"};
        QTest::newRow("a calibration opener's channel mode") << 2 << QStringList{"21 21 00"};
        QTest::newRow("two cylinders on gas, the short stream") << 3 << QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"};
        QTest::newRow("a calibration exit heard") << 4 << QStringList{};
    }
    void toRestFromWhatWasAsked() {
        QFETCH(int, road);
        QFETCH(QStringList, rest);
        CarState car;
        switch (road) {
        case 0: send(car, {cmd::LiveStreamStart, cmd::FuelSwitchToGas, cmd::ChannelModeEnter}); break;
        case 1:
            send(car, {cmd::LiveStreamStart, cmd::FuelSwitchToGas, cmd::ChannelModeEnter, cmd::FuelSwitchToPetrol,
                       cmd::ChannelRestoreAll, cmd::LiveStreamStop});
            break;
        case 2: send(car, {cmd::ChannelModeEnter}); break;
        case 3: send(car, {cmd::ChannelModeEnter, cmd::CalibrationStreamStart, cmd::ChannelSelect01}); break;
        case 4:
            send(car, {cmd::ChannelModeEnter, cmd::CalibrationStreamStart, cmd::ChannelSelect01});
            send(car, {cmd::FuelSwitchToPetrol, cmd::ChannelRestoreAll, cmd::ChannelModeLeave, cmd::CalibrationStreamStop});
            break;
        }
        QCOMPARE(texts(toRest(car)), rest);
        QCOMPARE(restAsked(car), road == 4);
    }

    // After a return to petrol the first good frame may have been made before it: only
    // from the second on does a frame that shows the car on gas (the fuel bit clear, or
    // in a long frame the gas injectors active) say the return was not heard, unless the
    // car's own switch is on gas.
    void framesAfterAReturnTell_data() {
        QTest::addColumn<bool>("isLong");
        QTest::addColumn<int>("fuel");
        QTest::addColumn<int>("stateLo");
        QTest::addColumn<bool>("heard");
        QTest::newRow("long, on petrol") << true << 0x20 << 0x02 << true;
        QTest::newRow("long, on gas") << true << 0x00 << 0x82 << false;
        QTest::newRow("long, gas injectors active") << true << 0x20 << 0x82 << false;
        QTest::newRow("long, the car's switch on gas") << true << 0x00 << 0x86 << true;
        QTest::newRow("short, on petrol") << false << 0x20 << 0 << true;
        QTest::newRow("short, on gas") << false << 0x00 << 0 << false;
    }
    void framesAfterAReturnTell() {
        QFETCH(bool, isLong);
        QFETCH(int, fuel);
        QFETCH(int, stateLo);
        QFETCH(bool, heard);
        CarState car;
        send(car, {cmd::FuelSwitchToGas, cmd::FuelSwitchToPetrol});
        QVERIFY(!exitHeard(car));  // no frame yet
        noteGoodFrame(car, frame(isLong, 0x00, 0x82));  // made before the return
        QVERIFY(exitHeard(car));
        noteGoodFrame(car, frame(isLong, fuel, stateLo));
        QCOMPARE(exitHeard(car), heard);
    }

    // Frames on gas that no return preceded (the car driven on gas by its own switch on
    // the road page) say nothing of what was heard.
    void gasWithoutAReturnSaysNothing() {
        CarState car;
        send(car, {cmd::ChannelModeEnter, cmd::CalibrationStreamStart});
        for (int i = 0; i < 3; ++i)
            noteGoodFrame(car, frame(false, 0x00));
        QVERIFY(exitHeard(car));
    }
};

QTEST_MAIN(TestCarState)
#include "test_carstate.moc"
