/*
 * Checks how gas multiplier and gas offset values become the three bytes of a write Command. Each
 * row sets the bytes through setGasMultiplierBytes or setGasOffsetBytes on a CalibrationState
 * whose low and high bytes were seeded beforehand. It then builds the write and compares its hex.
 * The word functions are cross-checked against the same bytes. The multiplier word is the value
 * times 16384. The offset is a signed word in counts of 0.0005, so -0.5 is -1000, which is 0xFC18
 * and gives "18 63 FC".
 */
#include "calibration/calibrationstate.h"
#include "calibration/gaswrites.h"
#include <QTest>
#include <cmath>

namespace {

// Formats the three bytes as two-digit upper-case hex separated by spaces: the low byte, the
// command code, then the high byte.
QString hex(const Command &c) {
    return QStringLiteral("%1 %2 %3")
        .arg(c[0], 2, 16, QLatin1Char('0'))
        .arg(c[1], 2, 16, QLatin1Char('0'))
        .arg(c[2], 2, 16, QLatin1Char('0'))
        .toUpper();
}

}  // namespace

class TestGasWrites : public QObject {
    Q_OBJECT
private slots:
    // The bytes on the wire for a value; "-" where the value has no word and the bytes
    // of the previous write stay.
    void encodings_data() {
        QTest::addColumn<bool>("isOffset");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("sent");
        struct Case { const char *name; bool offset; double value; const char *sent; };
        // Rounding examples: 3.95f times 16384 is about 64716.8, which rounds to 64717 = 0xFCCD.
        // An offset of -0.00075 is -1.5 counts, which rounds to even at -2 = 0xFFFE. 4.0 needs
        // 65536, one past the word.
        const Case cases[] = {
            {"multiplier 1.25", false, 1.25, "00 2C 50"},
            {"multiplier 3.95 as kept", false, double(3.95f), "CD 2C FC"},
            {"multiplier 0.1 as kept", false, double(0.1f), "66 2C 06"},
            {"multiplier at the top of the word", false, 65535 / 16384.0, "FF 2C FF"},
            {"multiplier past the word", false, 4.0, "-"},
            {"negative multiplier", false, -0.1, "-"},
            {"offset -0.5", true, -0.5, "18 63 FC"},
            {"offset -10", true, -10.0, "E0 63 B1"},
            {"offset 1.5", true, 1.5, "B8 63 0B"},
            {"offset 0", true, 0.0, "00 63 00"},
            {"offset just below 0 rounds to 0", true, -0.0001, "00 63 00"},
            {"offset half a count rounds to even 0", true, -0.00025, "00 63 00"},
            {"offset one and a half counts rounds to 2", true, 0.00075, "02 63 00"},
            {"offset minus one and a half counts", true, -0.00075, "FE 63 FF"},
            {"offset lowest", true, -16.384, "00 63 80"},
            {"offset highest", true, 16.3835, "FF 63 7F"},
            {"offset past the top", true, 16.384, "-"},
            {"offset past the bottom", true, -16.385, "-"},
            {"offset not a number", true, double(NAN), "-"},
        };
        for (const Case &c : cases)
            QTest::newRow(c.name) << c.offset << c.value << QString::fromLatin1(c.sent);
    }
    void encodings() {
        QFETCH(bool, isOffset);
        QFETCH(double, value);
        QFETCH(QString, sent);
        CalibrationState cal;
        // The seeded 0x12 and 0x34 show whether a refused value left the previous write's bytes in
        // place.
        cal.GasMultiplierLow = cal.GasOffsetLow = 0x12;
        cal.GasMultiplierHigh = cal.GasOffsetHigh = 0x34;
        const bool taken = isOffset ? setGasOffsetBytes(cal, value) : setGasMultiplierBytes(cal, value);
        const Command command = isOffset ? gasOffsetWrite(cal) : gasMultiplierWrite(cal);
        const QString code = isOffset ? QStringLiteral("63") : QStringLiteral("2C");
        QCOMPARE(taken, sent != QLatin1String("-"));
        // On refusal the command still goes out with the seeded bytes around its code, for example
        // "12 2C 34".
        QCOMPARE(hex(command), taken ? sent : QStringLiteral("12 %1 34").arg(code));
        // The word functions agree with the bytes.
        const auto word = isOffset ? gasOffsetWord(value) : gasMultiplierWord(value);
        QCOMPARE(word.has_value(), taken);
        if (word)
            QCOMPARE(*word, command[0] + 256 * command[2]);
    }
};

// Runs without an application object, since only values and byte arrays are involved.
QTEST_APPLESS_MAIN(TestGasWrites)
#include "test_gaswrites.moc"
