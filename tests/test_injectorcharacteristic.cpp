/*
 * Exercises InjectorCharacteristicEditor through its values, the line it draws, its option steps,
 * and the storing of a preset into EcuBlocks and a custom file. choose picks a preset (0 to 5) or
 * the custom file (7), fills values and draws line. step changes the value selected by option, and
 * draw recomputes line from values set directly. store writes ten ConfigBlock bytes, three
 * DataBlock words and the 13-number file, or refuses with DoesNotFit. readCustomInjectorFile
 * parses that file back. Tests that touch the file run under a TempRoot.
 */
#include "calibration/injectorcharacteristic.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include "support/temproot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// Preset 0 stored unchanged.
const CustomInjectorNumbers PresetZero{28, 62, 200, 5, 14615, 5080, 7980, 169, 40, 140, 69, 172, 197};

// Writes raw bytes to the custom injector path, creating its directory first. A failed open fails
// the test and returns from this helper only.
void writeCustomFile(const QByteArray &bytes) {
    const QString path = customInjectorPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Points of single-precision values, to a hair.
bool near(QPointF a, QPointF b) { return qAbs(a.x() - b.x()) < 1e-4 && qAbs(a.y() - b.y()) < 1e-4; }

// Packs the six values and the knee gas time in the same order as the data columns.
QList<float> shown(const InjectorValues &v, const CharacteristicLine &line) {
    return {v.Tpeak, v.Dgas, v.Mgas, v.Qgas, v.DeltaP, v.Volt, line.KneeGasTime};
}
}  // namespace

// The injector characteristic window: its presets, its line, its steps and its file.
class TestInjectorCharacteristic : public QObject {
    Q_OBJECT
private slots:
    void presets_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QList<float>>("values");  // Tpeak, Dgas, Mgas, Qgas, DeltaP, Volt, knee gas time
        QTest::newRow("0") << 0 << QList<float>{4.5f, 0.74f, 0.446f, 2.54f, 0.054f, 5.0f, 3.99f};
        // Preset 2 has Mgas 1.0 and Qgas equal to Dgas, and its knee gas time equals Dgas.
        QTest::newRow("2: no knee") << 2 << QList<float>{3.1f, 0.36f, 1.0f, 0.36f, 0.024f, 5.0f, 0.36f};
        QTest::newRow("4") << 4 << QList<float>{4.01f, 0.7f, 0.385f, 1.6f, 0.024f, 6.0f, 2.16f};
        // Item 5 yields exactly preset 4's values.
        QTest::newRow("5 is 4 again") << 5 << QList<float>{4.01f, 0.7f, 0.385f, 1.6f, 0.024f, 6.0f, 2.16f};
    }
    void presets() {
        QFETCH(int, item);
        InjectorCharacteristicEditor editor;
        QCOMPARE(editor.choose(item), InjectorCharacteristicEditor::Choice::Drawn);
        QTEST(shown(editor.values, editor.line), "values");
    }

    void line() {
        InjectorCharacteristicEditor editor;
        editor.choose(0);
        // near allows 1e-4 on each coordinate, because the points come from single-precision
        // values.
        QVERIFY(near(editor.line.start, QPointF(0, 349.2)));
        QVERIFY(near(editor.line.end, QPointF(400, -14.8)));
        QVERIFY(near(editor.line.knee, QPointF(64.981949, 320.218051)));
        // Preset 2: the knee at petrol time 0.
        editor.choose(2);
        QVERIFY(near(editor.line.knee, QPointF(0, 392.8)));
        // Qgas below Dgas: the knee left of the plot.
        editor.values = {0, 1.0f, 0.5f, 0.5f, 0, 0};
        QVERIFY(near(editor.draw().knee, QPointF(-20, 400)));
    }

    void theReferenceIsTheLineAsChosen() {
        InjectorCharacteristicEditor editor;
        editor.choose(0);
        // Option 1 is Dgas, and element 0 steps it up by 0.05.
        editor.option = 1;
        editor.step(0);  // Dgas + 0.05
        QCOMPARE(editor.values.Dgas, 0.79f);
        // ReferenceLine keeps the line as chosen, while line follows the step: the end moves from
        // -14.8 to -15.8. A later choose resets the reference.
        QVERIFY(near(editor.ReferenceLine.end, QPointF(400, -14.8)));
        QVERIFY(near(editor.line.end, QPointF(400, -15.8)));
        editor.choose(3);
        QVERIFY(near(editor.ReferenceLine.end, editor.line.end));
    }

    void steps_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("element");
        QTest::addColumn<QList<float>>("values");  // from preset 0
        // Step sizes are 0.1 for Tpeak and Volt, 0.05 for Dgas and Qgas, and 0.005 for Mgas and
        // DeltaP. Element 0 adds and element 1 subtracts.
        QTest::newRow("Tpeak +") << 0 << 0 << QList<float>{4.6f, 0.74f, 0.446f, 2.54f, 0.054f, 5.0f};
        QTest::newRow("Dgas -") << 1 << 1 << QList<float>{4.5f, 0.69f, 0.446f, 2.54f, 0.054f, 5.0f};
        QTest::newRow("Mgas +") << 2 << 0 << QList<float>{4.5f, 0.74f, 0.451f, 2.54f, 0.054f, 5.0f};
        QTest::newRow("Qgas -") << 3 << 1 << QList<float>{4.5f, 0.74f, 0.446f, 2.49f, 0.054f, 5.0f};
        QTest::newRow("DeltaP +") << 5 << 0 << QList<float>{4.5f, 0.74f, 0.446f, 2.54f, 0.059f, 5.0f};
        QTest::newRow("Volt -") << 6 << 1 << QList<float>{4.5f, 0.74f, 0.446f, 2.54f, 0.054f, 4.9f};
        // With option -1, step leaves every value untouched.
        QTest::newRow("no option") << -1 << 0 << QList<float>{4.5f, 0.74f, 0.446f, 2.54f, 0.054f, 5.0f};
    }
    void steps() {
        QFETCH(int, option);
        QFETCH(int, element);
        InjectorCharacteristicEditor editor;
        editor.choose(0);
        editor.option = option;
        editor.step(element);
        QTEST(shown(editor.values, editor.line).mid(0, 6), "values");
    }

    void mgasSteppedToOneLosesItsKnee() {
        InjectorCharacteristicEditor editor;
        // Mgas 0.995 plus one 0.005 step reaches 1.0, which puts the knee at x 0 with the knee gas
        // time equal to Dgas, as in preset 2.
        editor.values = {1.0f, 0.5f, 0.995f, 1.0f, 0.05f, 5.0f};
        editor.option = 2;
        editor.step(0);
        QCOMPARE(editor.values.Mgas, 1.0f);
        QCOMPARE(editor.line.knee.x(), 0.0);
        QCOMPARE(editor.line.KneeGasTime, 0.5f);
    }

    void storingPresetZero() {
        TempRoot root(false);
        EcuBlocks blocks;
        InjectorCharacteristicEditor editor;
        editor.choose(0);
        QCOMPARE(editor.store(blocks), InjectorCharacteristicEditor::Stored::Done);
        // Preset 0's ten bytes land at these ConfigBlock positions, and its three words go to
        // DataBlock 15 to 17. In the file the order is four bytes, the three words, then six
        // bytes.
        const int positions[] = {31, 32, 43, 44, 45, 46, 33, 34, 35, 36};
        const int bytes[] = {28, 62, 200, 5, 169, 40, 140, 69, 172, 197};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(int(blocks.ConfigBlock[positions[i]]), bytes[i]);
        QCOMPARE(int(blocks.DataBlock[15]), 14615);
        QCOMPARE(int(blocks.DataBlock[16]), 5080);
        QCOMPARE(int(blocks.DataBlock[17]), 7980);
        // The stored file must parse back to the same 13 numbers, one per line with "28" first.
        QCOMPARE(readCustomInjectorFile(), std::optional(PresetZero));
        const auto lines = readFields(customInjectorPath());
        QVERIFY(lines);
        QCOMPARE(lines->first(), "28");
        QCOMPARE(lines->size(), 13);

        // Chosen back from the file and stored unchanged: the same numbers.
        InjectorCharacteristicEditor again;
        // Item 7 reads the custom file written above.
        QCOMPARE(again.choose(7), InjectorCharacteristicEditor::Choice::Drawn);
        QCOMPARE(shown(again.values, again.line), shown(editor.values, editor.line));
        EcuBlocks other;
        QCOMPARE(again.store(other), InjectorCharacteristicEditor::Stored::Done);
        // Storing the values read back reproduces the same ConfigBlock, so the file round trip
        // loses nothing.
        QCOMPARE(other.ConfigBlock, blocks.ConfigBlock);
        QCOMPARE(readCustomInjectorFile(), std::optional(PresetZero));
    }

    void aValueBeyondItsWordIsNotStored_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<float>("value");
        QTest::newRow("peak time below -3.45 ms") << 0 << -3.5f;
        QTest::newRow("negative Qgas") << 3 << -0.1f;
        QTest::newRow("40 V") << 6 << 40.0f;
        QTest::newRow("Mgas 2") << 2 << 2.0f;
    }
    void aValueBeyondItsWordIsNotStored() {
        QFETCH(int, option);
        QFETCH(float, value);
        TempRoot root(false);
        InjectorCharacteristicEditor editor;
        editor.choose(0);
        // The array is arranged so that each index matches the option number used in steps; no row
        // uses index 4.
        float *fields[] = {&editor.values.Tpeak, &editor.values.Dgas, &editor.values.Mgas,
                           &editor.values.Qgas, nullptr, &editor.values.DeltaP, &editor.values.Volt};
        *fields[option] = value;
        editor.draw();
        EcuBlocks blocks;
        // A refused store leaves both blocks at their defaults and writes no file.
        QCOMPARE(editor.store(blocks), InjectorCharacteristicEditor::Stored::DoesNotFit);
        QCOMPARE(blocks.ConfigBlock, EcuBlocks{}.ConfigBlock);
        QCOMPARE(blocks.DataBlock, EcuBlocks{}.DataBlock);
        QVERIFY(!QFile::exists(customInjectorPath()));
    }

    void customFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::newRow("a number a line") << QByteArray("28\r\n62\r\n200\r\n5\r\n14615\r\n5080\r\n7980\r\n169\r\n40\r\n140\r\n69\r\n172\r\n197\r\n") << true;
        QTest::newRow("commas") << QByteArray("28,62,200,5,14615,5080,7980,169,40,140,69,172,197") << true;
        // Numbers past the thirteenth are ignored.
        QTest::newRow("more than 13") << QByteArray("28,62,200,5,14615,5080,7980,169,40,140,69,172,197,9") << true;
        // Twelve numbers are too few, and reading yields nothing.
        QTest::newRow("12 numbers") << QByteArray("28,62,200,5,14615,5080,7980,169,40,140,69,172") << false;
        // Byte fields must fit 0..255 and word fields 0..65535.
        QTest::newRow("a position above 255") << QByteArray("256,62,200,5,14615,5080,7980,169,40,140,69,172,197") << false;
        QTest::newRow("a word above 65535") << QByteArray("28,62,200,5,65536,5080,7980,169,40,140,69,172,197") << false;
        // Only whole, non-negative numbers are read; a fraction, a minus sign or text fails the
        // whole file.
        QTest::newRow("a fraction") << QByteArray("28.5,62,200,5,14615,5080,7980,169,40,140,69,172,197") << false;
        QTest::newRow("negative") << QByteArray("28,62,200,5,14615,-1,7980,169,40,140,69,172,197") << false;
        QTest::newRow("a word") << QByteArray("28,62,200,5,x,5080,7980,169,40,140,69,172,197") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void customFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        TempRoot root(false);
        writeCustomFile(bytes);
        QCOMPARE(readCustomInjectorFile(), read ? std::optional(PresetZero) : std::nullopt);
        // An unreadable file keeps the values and draws nothing.
        InjectorCharacteristicEditor editor;
        // Choosing preset 2 first gives a known Mgas of 1.0, which shows whether the custom choice
        // replaced the values.
        editor.choose(2);
        QCOMPARE(editor.choose(7), read ? InjectorCharacteristicEditor::Choice::Drawn
                                        : InjectorCharacteristicEditor::Choice::NoCustomFile);
        // An unreadable file leaves Mgas at preset 2's 1.0; a readable one gives preset 0's 0.446.
        QCOMPARE(editor.values.Mgas, read ? 0.446f : 1.0f);
    }

    void noCustomFileYet() {
        TempRoot root(false);
        QVERIFY(!readCustomInjectorFile());
        InjectorCharacteristicEditor editor;
        QCOMPARE(editor.choose(7), InjectorCharacteristicEditor::Choice::NoCustomFile);
        // Items outside 0..7 give NoItem, as opposed to NoCustomFile, which means item 7 with no
        // file present.
        QCOMPARE(editor.choose(8), InjectorCharacteristicEditor::Choice::NoItem);
        QCOMPARE(editor.choose(-1), InjectorCharacteristicEditor::Choice::NoItem);
    }
};

// Unlike the other two mains here, this one creates an application object.
QTEST_MAIN(TestInjectorCharacteristic)
#include "test_injectorcharacteristic.moc"
