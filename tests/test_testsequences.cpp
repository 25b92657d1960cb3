/*
 * Checks each test sequence by spelling its steps into the manual's comma-separated text and
 * comparing that with the expected string for the row. The function spelled walks the steps in
 * order, writing "flush" before a step whose flushBefore is set and "wait" after one whose
 * waitAfter is set. sequences_data supplies one row per sequence and sequences runs the comparison
 * for each row.
 */
#include "shell/testsequences.h"
#include <QTest>

namespace {
// "flush, 21 21 05, wait, ..." as the sequences are written out for the fitter's manual.
QString spelled(const Sequence &steps) {
    QStringList parts;
    for (const SequenceStep &s : steps) {
        if (s.flushBefore)
            parts << QStringLiteral("flush");
        // Each command byte becomes two zero-padded hex digits, so 5 prints as "05"; toUpper then
        // capitalises any letters, so 0x0f prints as "0F".
        parts << QStringLiteral("%1 %2 %3")
                     .arg(s.command[0], 2, 16, QLatin1Char('0'))
                     .arg(s.command[1], 2, 16, QLatin1Char('0'))
                     .arg(s.command[2], 2, 16, QLatin1Char('0'))
                     .toUpper();
        if (s.waitAfter)
            parts << QStringLiteral("wait");
    }
    // An empty sequence spells as an empty string.
    return parts.join(QStringLiteral(", "));
}
}  // namespace

class TestSequencesTest : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
};

void TestSequencesTest::sequences_data() {
    // These column names must match the QFETCH names in sequences(), or the fetch fails at run
    // time.
    QTest::addColumn<Sequence>("steps");
    QTest::addColumn<QString>("spelled");
    QTest::newRow("opening") << openingSequence() << "21 21 05, wait, 21 21 05, wait, 21 21 05";
    QTest::newRow("pair 1+4 to gas")
        << pairToGasSequence(CylinderPairs[0])
        << "flush, 21 21 05, wait, flush, 21 21 02, wait, flush, 21 21 02, wait, flush, 21 21 02";
    QTest::newRow("pair 2+3 to gas")
        << pairToGasSequence(CylinderPairs[1])
        << "flush, 21 21 05, wait, flush, 21 21 04, wait, flush, 21 21 04, wait, flush, 21 21 04";
    QTest::newRow("pair 1+4 to petrol")
        << pairToPetrolSequence(CylinderPairs[0])
        << "flush, 21 21 14, wait, flush, 21 21 14, wait, flush, 21 21 14";
    QTest::newRow("pair 2+3 to petrol")
        << pairToPetrolSequence(CylinderPairs[1])
        << "flush, 21 21 15, wait, flush, 21 21 15, wait, flush, 21 21 15";
}

void TestSequencesTest::sequences() {
    QFETCH(Sequence, steps);
    QFETCH(QString, spelled);
    // The `::` prefix reaches the helper in the anonymous namespace, because the local variable
    // made by QFETCH(QString, spelled) hides it.
    QCOMPARE(::spelled(steps), spelled);
}

QTEST_MAIN(TestSequencesTest)
#include "test_testsequences.moc"
