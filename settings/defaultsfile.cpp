/*
 * Picks the factory defaults file for a version code and checks a file's fields against the layout
 * before anything is taken over. checkDefaults reads the fields in order through Fields, which
 * records the first bad field's problem and position in the DefaultsCheck it shares, and
 * checkDefaults returns as soon as a read fails. Accepted defaults are first taken over on a copy
 * of the blocks and encoded as SAVE would encode them, and content is returned only when that copy
 * stays storable; takeOverDefaults alone writes the caller's blocks.
 */
#include "settings/defaultsfile.h"
#include "platform/numbers.h"
#include "settings/blockwrite.h"
#include "settings/ecublocks.h"
#include "settings/numberfile.h"

// Codes below 2, negatives included, take default2.dfp; codes 4..39, 52..59 and 70 upward match no
// branch and get nullopt.
std::optional<QString> defaultFileName(int code) {
    if (code < 2)
        return QStringLiteral("default2.dfp");
    if (code == 2 || code == 3 || (code >= 40 && code <= 44) || code == 50)
        return QStringLiteral("default109.dfp");
    if ((code >= 45 && code <= 49) || code == 51)
        return QStringLiteral("defaultsemi.dfp");
    if (code >= 60 && code <= 64)
        return QStringLiteral("default110.dfp");
    if (code >= 65 && code <= 69)
        return QStringLiteral("default110semi.dfp");
    return std::nullopt;
}

namespace {
// The record loop ends at the record for this position; with positions held to 0..74, each one
// indexes ConfigBlock's 75 elements.
constexpr int LastPosition = 74;

// Tail entries that are data words and must fit one: 10..13 (words 15, 16, 17, 13) and
// the MAP sensor pair 14, 15.
bool tailIsWord(int index) { return index >= 9; }

// Hands out the fields one at a time; the position is shared by every read, so records, tail and
// extended tail follow each other in one pass.
class Fields {
public:
    Fields(const QStringList &fields, DefaultsCheck &check) : fields_(fields), check_(check) {}
    std::optional<double> next() {
        if (at_ >= fields_.size()) {
            fail(DefaultsProblem::EndsEarly);
            return std::nullopt;
        }
        const auto value = numberField(fields_[at_++]);
        if (!value)
            fail(DefaultsProblem::NotANumber);
        return value;
    }
    // The range is judged on platform::toWhole of the number, while the number itself is returned
    // unchanged.
    std::optional<double> nextIn(int floor, int ceiling, DefaultsProblem problem) {
        const auto value = next();
        if (!value)
            return std::nullopt;
        const auto whole = platform::toWhole(*value);
        if (whole < floor || whole > ceiling) {
            fail(problem);
            return std::nullopt;
        }
        return value;
    }
    // at_ has already moved past the field just taken, so a bad field's 1-based number is at_;
    // when the list runs out, it is the count of fields.
    void fail(DefaultsProblem problem) {
        check_.problem = problem;
        check_.field = int(at_);
    }

private:
    const QStringList &fields_;
    DefaultsCheck &check_;
    qsizetype at_ = 0;
};
}  // namespace

DefaultsCheck checkDefaults(const QStringList &fields, int versionCode, const EcuBlocks &blocks) {
    DefaultsCheck check;
    Fields in(fields, check);
    DefaultsContent content;
    // Example: fields "3 10 74 0" give records (3, 10) and (74, 0), then the tail. A position may
    // repeat, and the later record wins when they are applied in order; with no record for 74 the
    // loop runs until EndsEarly.
    for (;;) {
        const auto position = in.nextIn(0, LastPosition, DefaultsProblem::BadPosition);
        if (!position)
            return check;
        const auto value = in.nextIn(0, 255, DefaultsProblem::OutOfRange);
        if (!value)
            return check;
        const int n = int(platform::toWhole(*position));
        content.records.emplace_back(n, float(*value));
        if (n == LastPosition)
            break;
    }
    // Tail entries 0..8 take any number; 9..14 must fit a word.
    for (int i = 0; i < 15; ++i) {
        const auto value = tailIsWord(i) ? in.nextIn(0, 65535, DefaultsProblem::OutOfRange) : in.next();
        if (!value)
            return check;
        content.tail[i] = float(*value);
    }
    content.extended = versionCode >= 60;  // the enrichment tail from 1.10 on
    if (content.extended)
        for (int i = 0; i < 30; ++i) {
            const auto value = in.nextIn(0, 65535, DefaultsProblem::OutOfRange);
            if (!value)
                return check;
            content.extendedTail[i] = float(*value);
        }
    // The calibration values are taken over as working values; SAVE encodes them
    // later. Refuse values that would leave the blocks unstorable.
    EcuBlocks trial = blocks;
    // Working on a copy leaves the caller's blocks as they were when the file is refused.
    takeOverDefaults(trial, content);
    encodeCalibration(trial);
    if (!wholeBlocks(trial, content.extended ? 50 : 22)) {
        check.problem = DefaultsProblem::Unwritable;
        return check;
    }
    check.content = content;
    return check;
}

// Expects checked content: record positions are not bounded here.
void takeOverDefaults(EcuBlocks &b, const DefaultsContent &content) {
    for (const auto &[position, value] : content.records)
        b.ConfigBlock[position] = value;
    const auto &t = content.tail;
    b.GasMultiplier = t[0];
    b.GasOffset = t[1];
    b.RefMultiplier = t[2];
    b.RefOffset = t[3];
    b.MapEstimateSlope = t[4];
    b.MapEstimateOffset = t[5];
    b.RefPetrolTime = t[6];
    b.PetrolTimeSlope = t[7];
    b.PetrolTimeOffset = t[8];
    // Tail entries 9..12 land on data words 15, 16, 17 and 13, in that order.
    b.DataBlock[15] = t[9];
    b.DataBlock[16] = t[10];
    b.DataBlock[17] = t[11];
    b.DataBlock[13] = t[12];
    b.MapSensorGainRaw = t[13];
    b.MapSensorOffsetRaw = t[14];
    if (content.extended) {
        b.DataBlock[11] = content.extendedTail[0];
        b.DataBlock[12] = content.extendedTail[1];
        // extendedTail[2..29] fills words 22..49: word 22 takes entry 2, word 49 entry 29.
        for (int w = 22; w < 50; ++w)
            b.DataBlock[w] = content.extendedTail[w - 20];
    }
}
