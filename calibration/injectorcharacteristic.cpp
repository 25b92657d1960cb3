/*
 * Converts the gas injector characteristic between the block-unit numbers of the ECU blocks and
 * custom file and the millisecond values the window edits, and draws the two-segment line from
 * those values. Choosing a preset or the custom file fills the values and draws, each step
 * redraws, and storing converts the values back into the blocks and then the file. Drawing rounds
 * the values in place, so what is stored follows what was last shown.
 */
#include "calibration/injectorcharacteristic.h"
#include "platform/installroot.h"
#include "platform/numbers.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

using platform::roundHalfEven;

namespace {
// Where each line of the custom file lives in the blocks.
struct BlockSlot {
    bool word;  // a data word 0..65535, else a configuration position 0..255
    int index;
};
// One entry per custom-file line, in file order; both the reader's range check and
// putInjectorNumbers index it by that line.
constexpr BlockSlot CustomFileSlots[13] = {
    {false, 31}, {false, 32}, {false, 43}, {false, 44}, {true, 15}, {true, 16}, {true, 17},
    {false, 45}, {false, 46}, {false, 33}, {false, 34}, {false, 35}, {false, 36}};
}  // namespace

const std::array<InjectorBlockRow, 7> CharacteristicPresets{{
    {15900, 1480, 14629, 5089, 10408, 17865, 50712},
    {14858, 1180, 18204, 3800, 7710, 17865, 50712},
    {13100, 720, 32768, 720, 4700, 17865, 50712},
    {15300, 1600, 11299, 5200, 7710, 17865, 50712},
    {14920, 1400, 12616, 3200, 4626, 21365, 60725},
    {14920, 1400, 12616, 3200, 4626, 21365, 60725},
    {14340, 1200, 10224, 3020, 4626, 17840, 50705},
}};

InjectorValues injectorValuesOf(const InjectorBlockRow &row) {
    InjectorValues v;
    // Example: a peak of 16000 gives 16000 / 2000 − 3.45 = 4.55 ms.
    v.Tpeak = float(row.peak / 2000.0 - 3.45);
    v.Dgas = float(row.dgas / 2000.0);
    v.Mgas = float(row.mgas / 32768.0);
    v.Qgas = float(row.qgas / 2000.0);
    v.DeltaP = float(row.deltaP / 16384.0 * 170 / 2000);
    const double b = row.voltCal / 599496.0;
    const double a = row.voltage / 65536.0;
    // storedInjectorNumbers sets b = Volt / 13.8 / 12.2 and a = 26 b, so a − 13.8 b = Volt / 13.8
    // and this line gives Volt back.
    v.Volt = float((a - 13.8 * b) * 13.8);
    return v;
}

CharacteristicLine characteristicLine(InjectorValues &v) {
    // The values as the boxes show them: the line is drawn from these.
    const auto rounded = [](float &value, int decimals) { value = float(roundHalfEven(value, decimals)); };
    rounded(v.Tpeak, 2);
    rounded(v.Dgas, 2);
    rounded(v.Qgas, 2);
    rounded(v.Volt, 2);
    rounded(v.Mgas, 3);
    rounded(v.DeltaP, 3);
    // From the gas time at petrol time 0 through the knee to the upper segment at 20 ms.
    CharacteristicLine line;
    line.start = QPointF(0, 400 - 20.0 * v.Qgas);
    // The segments meet where Qgas + Mgas T = T + Dgas, so T = (Qgas − Dgas) / (1 − Mgas), at 20
    // units a ms. Example: Qgas 2.5, Dgas 0.75, Mgas 0.5 give T 3.5 ms, kx 70, yk 315 and a knee
    // gas time of 4.25 ms. Mgas is compared after rounding to 3 decimals, so 0.9996 also takes the
    // parallel case.
    const double kx = v.Mgas == 1.0f ? 0.0 : 20.0 * (double(v.Qgas) - v.Dgas) / (1.0 - v.Mgas);
    const double yk = 400 - 20.0 * v.Dgas - kx;
    line.knee = QPointF(kx, yk);
    line.end = QPointF(400, -20.0 * v.Dgas);
    line.KneeGasTime = float(roundHalfEven((400 - yk) / 20, 2));
    return line;
}

void stepInjectorValue(InjectorValues &v, int option, int element) {
    float *value = nullptr;
    float step = 0;
    switch (option) {
    case 0: value = &v.Tpeak; step = 0.1f; break;
    case 1: value = &v.Dgas; step = 0.05f; break;
    case 2: value = &v.Mgas; step = 0.005f; break;
    case 3: value = &v.Qgas; step = 0.05f; break;
    case 5: value = &v.DeltaP; step = 0.005f; break;
    case 6: value = &v.Volt; step = 0.1f; break;
    // Option 4 and any other value step nothing; the stepped value is not rounded until the next
    // draw.
    default: return;
    }
    *value += element == 0 ? step : -step;
}

InjectorBlockRow injectorRowOf(const CustomInjectorNumbers &c) {
    // Example: low 16 and high 62 give 62 × 256 + 16 = 15888; c[6], the stored knee gas time, is
    // left out.
    return {256 * c[1] + c[0], 256 * c[3] + c[2], c[4], c[5], 256 * c[8] + c[7],
            256 * c[10] + c[9], 256 * c[12] + c[11]};
}

std::optional<CustomInjectorNumbers> storedInjectorNumbers(const InjectorValues &v, float kneeGasTime) {
    const double b = v.Volt / 13.8 / 12.2;
    const double a = 26 * b;
    const double values[] = {
        (v.Tpeak + 3.45) * 2000, double(v.Dgas) * 2000, double(v.Mgas) * 32768, double(v.Qgas) * 2000,
        double(kneeGasTime) * 2000, v.DeltaP * 2000.0 / 170 * 16384, b * 599496, a * 65536};
    int words[8];
    for (int i = 0; i < 8; ++i) {
        // Each of the eight results must round to a word 0..65535; a negative or NaN value fails
        // the test and the whole store is refused.
        const double whole = roundHalfEven(values[i]);
        if (!(whole >= 0 && whole <= 65535))
            return std::nullopt;
        words[i] = int(whole);
    }
    const auto [peak, dgas, slope, minGas, knee, deltaP, voltCal, voltage] = words;
    // Words are split back as low then high in file order; example: 16000 gives low 128 and high
    // 62.
    return CustomInjectorNumbers{peak % 256, peak / 256, dgas % 256, dgas / 256, slope, minGas, knee,
                                 deltaP % 256, deltaP / 256, voltCal % 256, voltCal / 256,
                                 voltage % 256, voltage / 256};
}

void putInjectorNumbers(const CustomInjectorNumbers &c, EcuBlocks &blocks) {
    for (int line = 0; line < 13; ++line) {
        const BlockSlot slot = CustomFileSlots[line];
        (slot.word ? blocks.DataBlock[slot.index] : blocks.ConfigBlock[slot.index]) = float(c[line]);
    }
}

QString customInjectorPath() {
    return platform::hostPath(QStringLiteral("C:\\Program Files\\VELNOR\\SYSTEM FILES\\custom.gpy"));
}

std::optional<CustomInjectorNumbers> readCustomInjectorFile() {
    const auto fields = readFields(customInjectorPath());
    if (!fields || fields->size() < 13)
        return std::nullopt;
    CustomInjectorNumbers numbers;
    for (int line = 0; line < 13; ++line) {
        const double top = CustomFileSlots[line].word ? 65535 : 255;
        const auto value = numberField(fields->at(line));
        // Each number must be whole and within 0..255 for a position or 0..65535 for a word;
        // fields after the thirteenth are ignored.
        if (!value || *value != std::trunc(*value) || *value < 0 || *value > top)
            return std::nullopt;
        numbers[line] = int(*value);
    }
    return numbers;
}

bool writeCustomInjectorFile(const CustomInjectorNumbers &numbers) {
    const QString path = customInjectorPath();
    QDir().mkpath(QFileInfo(path).path());
    QStringList lines;
    for (int value : numbers)
        lines << QString::number(value);
    return writeLinesAtomically(path, lines);
}

InjectorCharacteristicEditor::Choice InjectorCharacteristicEditor::choose(int item) {
    ReferencePending = true;
    if (item >= 0 && item < int(CharacteristicPresets.size())) {
        values = injectorValuesOf(CharacteristicPresets[item]);
    } else if (item == 7) {
        const auto numbers = readCustomInjectorFile();
        if (!numbers)
            return Choice::NoCustomFile;
        values = injectorValuesOf(injectorRowOf(*numbers));
    } else {
        return Choice::NoItem;
    }
    draw();
    return Choice::Drawn;
}

void InjectorCharacteristicEditor::step(int element) {
    stepInjectorValue(values, option, element);
    draw();
}

CharacteristicLine InjectorCharacteristicEditor::draw() {
    line = characteristicLine(values);
    // Only the first draw after a choice copies its line into ReferenceLine; later steps leave it
    // as it was.
    if (ReferencePending) {
        ReferencePending = false;
        ReferenceLine = line;
    }
    return line;
}

InjectorCharacteristicEditor::Stored InjectorCharacteristicEditor::store(EcuBlocks &blocks) {
    const auto numbers = storedInjectorNumbers(values, line.KneeGasTime);
    if (!numbers)
        return Stored::DoesNotFit;
    putInjectorNumbers(*numbers, blocks);
    // The knee gas time comes from the last drawn line, and the blocks are changed before the file
    // is written, so FileNotWritten still leaves them updated.
    return writeCustomInjectorFile(*numbers) ? Stored::Done : Stored::FileNotWritten;
}
