#include "link/carstate.h"
#include "link/liveframe.h"
#include <QStringList>
#include <QTest>

// The car's record on its own: what each command asks, what the ECU shows of it, what
// brings the car to rest from it, and the debt.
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

QString text(const Command &c) {
    return QStringLiteral("%1 %2 %3")
        .arg(c[0], 2, 16, QLatin1Char('0'))
        .arg(c[1], 2, 16, QLatin1Char('0'))
        .arg(c[2], 2, 16, QLatin1Char('0'))
        .toUpper();
}

QStringList texts(const std::vector<Command> &commands) {
    QStringList out;
    for (const Command &c : commands)
        out << text(c);
    return out;
}

Command command(const QString &hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return {quint8(bytes[0]), quint8(bytes[1]), quint8(bytes[2])};
}

// Plays a row's steps on the record:
//   "16 16 0F"        the command leaves while the stream's input comes
//   "-16 16 0F"       it leaves while none comes (into a silence, after a wait)
//   "short petrol", "short gas", "long petrol", "long gas", "long injectors" (on petrol
//                     with the gas injectors active): a good frame read as it came
//   "echo AA 37 02"   three bytes read back as a request's echo
//   "block"           a block read after its echo
//   "stop heard", "stop outrun": the stream ended within its second after the last
//                     stop, or ran on past it
void play(CarState &car, const QStringList &steps) {
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("echo ")))
            noteEcho(car, command(step.mid(5)));
        else if (step == QLatin1String("block"))
            noteAnswer(car);
        else if (step == QLatin1String("stop heard"))
            noteStopHeard(car);
        else if (step == QLatin1String("stop outrun"))
            noteStopOutrun(car);
        else if (step.startsWith(QLatin1String("short ")) || step.startsWith(QLatin1String("long "))) {
            const bool isLong = step.startsWith(QLatin1String("long "));
            const QString fuel = step.section(QLatin1Char(' '), 1);
            noteGoodFrame(car, frame(isLong, fuel == QLatin1String("gas") ? 0x00 : 0x20,
                                     fuel == QLatin1String("petrol") ? 0x02 : 0x82));
        } else if (step.startsWith(QLatin1Char('-')))
            noteCommandSent(car, command(step.mid(1)), false);
        else
            noteCommandSent(car, command(step), true);
    }
}

const QStringList CalibrationChain{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"};

QStringList unseen(const QStringList &steps) {
    QStringList out;
    for (const QString &step : steps)
        out << QLatin1Char('-') + step;
    return out;
}

}  // namespace

class TestCarState : public QObject {
    Q_OBJECT
private slots:
    // What each road left asked and shown, and what takes the car back from there: what
    // is asked off rest, and what the ECU has not shown heard.
    void toRestFromWhatWasAskedAndShown_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rest");
        QTest::addColumn<bool>("atRest");
        const QStringList liveOnGas{"AA 37 02", "echo AA 37 02", "long petrol", "21 21 05", "16 16 01"};
        QTest::newRow("the live page on gas, streaming")
            << liveOnGas << QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"} << false;
        QTest::newRow("the live page left its own way, shown on petrol")
            << liveOnGas + QStringList{"16 16 0F", "long gas", "21 21 0A", "long petrol", "AA 37 00"}
            << QStringList{"21 21 00"} << false;
        QTest::newRow("the live page left its own way, its frames not read")
            << liveOnGas + QStringList{"16 16 0F", "21 21 0A", "AA 37 00"}
            << QStringList{"16 16 0F", "21 21 0A", "21 21 00"} << false;
        QTest::newRow("a calibration opener's channel mode") << QStringList{"21 21 05"} << QStringList{"21 21 00"}
                                                             << false;
        QTest::newRow("two cylinders on gas, the short stream")
            << QStringList{"21 21 05", "AA 4D 02", "21 21 01"}
            << QStringList{"16 16 0F", "21 21 0A", "21 21 00", "AA 4D 00"} << false;
        QTest::newRow("a calibration exit heard by its stop")
            << QStringList{"21 21 05", "AA 4D 02", "21 21 01"} + CalibrationChain + QStringList{"stop heard"}
            << QStringList{} << true;
        QTest::newRow("a calibration exit sent without frames")
            << QStringList{"21 21 05", "AA 4D 02", "21 21 01"} + unseen(CalibrationChain)
            << QStringList{"16 16 0F", "21 21 0A", "21 21 00"} << false;
    }
    void toRestFromWhatWasAskedAndShown() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rest);
        QFETCH(bool, atRest);
        CarState car;
        play(car, steps);
        QCOMPARE(texts(toRest(car)), rest);
        QCOMPARE(restShown(car), atRest);
    }

    // What shows a command that changes fuel or channel mode heard, and what does not.
    void whatShowsACommandHeard_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("heard");
        QTest::newRow("a good frame alone shows nothing of channel mode")
            << QStringList{"21 21 05", "21 21 00", "short petrol", "short petrol", "short petrol"} << false;
        QTest::newRow("the second frame after a return shows petrol")
            << QStringList{"16 16 01", "16 16 0F", "short gas", "short petrol"} << true;
        QTest::newRow("the first frame after it may have been made before")
            << QStringList{"16 16 01", "16 16 0F", "short petrol"} << false;
        QTest::newRow("a return sent into a garble, no good frame after") << QStringList{"16 16 01", "-16 16 0F"} << false;
        QTest::newRow("long frames show the cylinders back")
            << QStringList{"16 16 0F", "21 21 02", "21 21 0A", "long injectors", "long petrol"} << true;
        QTest::newRow("short frames do not show the cylinders")
            << QStringList{"16 16 0F", "21 21 02", "21 21 0A", "short petrol", "short petrol"} << false;
        QTest::newRow("the exit chain, its stop heard")
            << QStringList{"21 21 05", "21 21 02"} + CalibrationChain + QStringList{"stop heard"} << true;
        QTest::newRow("the exit chain, the stream outran its stop")
            << QStringList{"21 21 05", "21 21 02"} + CalibrationChain + QStringList{"stop outrun"} << false;
        QTest::newRow("the exit chain into a silence, its stop too")
            << QStringList{"21 21 05", "21 21 02"} + unseen(CalibrationChain) + QStringList{"stop heard"} << false;
        QTest::newRow("the chain into a silence, a later stop heard")
            << QStringList{"21 21 05", "21 21 02"} + unseen(CalibrationChain) +
                   QStringList{"AA 4D 00", "stop heard"}
            << false;
        QTest::newRow("a return paid just before a request the ECU answered")
            << QStringList{"21 21 05", "16 16 01"} + unseen({"16 16 0F", "21 21 0A", "21 21 00", "AA 37 02"}) +
                   QStringList{"echo AA 37 02", "long petrol"}
            << true;
        QTest::newRow("a block read answered after the same")
            << QStringList{"21 21 05", "16 16 01"} + unseen({"16 16 0F", "21 21 0A", "21 21 00", "AA 58 02"}) +
                   QStringList{"echo AA 58 02", "block"}
            << true;
        QTest::newRow("a stream's frames whose echo was no echo")
            << QStringList{"21 21 05", "16 16 01"} + unseen({"16 16 0F", "21 21 0A", "21 21 00", "AA 37 02"}) +
                   QStringList{"echo E1 00 17", "long gas", "long gas"}
            << false;
        QTest::newRow("channel mode still asked is no part of the exit")
            << QStringList{"21 21 05", "16 16 01", "16 16 0F", "long gas", "long petrol"} << true;
    }
    void whatShowsACommandHeard() {
        QFETCH(QStringList, steps);
        QFETCH(bool, heard);
        CarState car;
        play(car, steps);
        QCOMPARE(exitHeard(car), heard);
    }

    // After a return to petrol the first good frame may have been made before it: only
    // from the second on does a frame that shows the car on gas (the fuel bit clear, or
    // in a long frame the gas injectors active) show that the return was not heard,
    // unless the car's own switch is on gas.
    void framesAfterAReturnTell_data() {
        QTest::addColumn<bool>("isLong");
        QTest::addColumn<int>("fuel");
        QTest::addColumn<int>("stateLo");
        QTest::addColumn<bool>("shownUnheard");
        QTest::newRow("long, on petrol") << true << 0x20 << 0x02 << false;
        QTest::newRow("long, on gas") << true << 0x00 << 0x82 << true;
        QTest::newRow("long, gas injectors active") << true << 0x20 << 0x82 << true;
        QTest::newRow("long, the car's switch on gas") << true << 0x00 << 0x86 << false;
        QTest::newRow("short, on petrol") << false << 0x20 << 0 << false;
        QTest::newRow("short, on gas") << false << 0x00 << 0 << true;
    }
    void framesAfterAReturnTell() {
        QFETCH(bool, isLong);
        QFETCH(int, fuel);
        QFETCH(int, stateLo);
        QFETCH(bool, shownUnheard);
        CarState car;
        play(car, {"16 16 01", "16 16 0F"});
        noteGoodFrame(car, frame(isLong, 0x00, 0x82));  // made before the return
        QVERIFY(!car.ShownUnheard);
        noteGoodFrame(car, frame(isLong, fuel, stateLo));
        QCOMPARE(car.ShownUnheard, shownUnheard);
        QCOMPARE(exitHeard(car), !shownUnheard && fuel == 0x20 && (stateLo & 0x80) == 0);
    }

    // Frames on gas that no return preceded (the car driven on gas by its own switch on
    // the road page) say nothing of what was heard.
    void gasWithoutAReturnSaysNothing() {
        CarState car;
        play(car, {"21 21 05", "AA 4D 02", "short gas", "short gas", "short gas"});
        QVERIFY(!car.ShownUnheard);
        QVERIFY(exitHeard(car));
    }

    // The debt: owed with a word once, paid once, cleared only once the ECU shows the
    // payment heard; the ECU showing it unheard, or the link lost, has it paid again.
    void aDebtIsClearedOnlyOnceItsPaymentIsShown_data() {
        QTest::addColumn<QStringList>("payment");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("owed");
        QTest::addColumn<bool>("toPay");
        const QStringList quiet = unseen({"16 16 0F", "21 21 0A", "21 21 00"});
        const QStringList streaming{"16 16 0F", "21 21 0A", "21 21 00", "AA 37 00"};
        QTest::newRow("on a quiet line, nothing shows it") << quiet << QStringList{} << true << false;
        QTest::newRow("on a quiet line, the request after it answered")
            << quiet << QStringList{"-AA 37 02", "echo AA 37 02", "long petrol"} << false << false;
        QTest::newRow("into a stream whose stop was heard") << streaming << QStringList{"stop heard"} << false << false;
        QTest::newRow("into a stream that ran on past its stop")
            << streaming << QStringList{"stop outrun"} << true << true;
        QTest::newRow("its frames show the car on gas")
            << QStringList{"16 16 0F", "21 21 0A", "21 21 00"} << QStringList{"long gas", "long gas"} << true << true;
    }
    void aDebtIsClearedOnlyOnceItsPaymentIsShown() {
        QFETCH(QStringList, payment);
        QFETCH(QStringList, after);
        QFETCH(bool, owed);
        QFETCH(bool, toPay);
        CarState car;
        play(car, {"AA 37 02", "echo AA 37 02", "long petrol", "21 21 05", "16 16 01", "-16 16 0F", "-AA 37 00"});
        QVERIFY(oweReturn(car, true));
        QVERIFY(!oweReturn(car, true));  // told once
        QVERIFY(returnToPay(car));
        play(car, payment);
        notePaid(car);
        QVERIFY(!returnToPay(car));  // not again before every command of the exchange
        play(car, after);
        QCOMPARE(car.PetrolReturnDue, owed);
        QCOMPARE(returnToPay(car), toPay);
        if (owed) {
            notePaymentLost(car);
            QVERIFY(returnToPay(car));
            QVERIFY(!oweReturn(car, true));  // still the same debt: no second word
        }
    }

    // A debt owed quietly, then found where the fitter must hear of it, is told once.
    void aQuietDebtIsToldOnce() {
        CarState car;
        QVERIFY(!oweReturn(car, false));
        QVERIFY(oweReturn(car, true));
        QVERIFY(!oweReturn(car, true));
    }
};

QTEST_MAIN(TestCarState)
#include "test_carstate.moc"
