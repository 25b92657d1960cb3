/*
 * Pure helpers for a type image load. They map a version code to an image family and to the
 * message shown before loading. They check an image file's fields and cut the sent ones into
 * pages. They also compare a read-back with the values sent. checkImage produces the pages the
 * sender writes, and readbackMatches later compares the two scratch files made during the load.
 */
#include "settings/typeimage.h"
#include "platform/installroot.h"
#include "settings/numberfile.h"
#include <cmath>
#include <set>

namespace typeimage {

std::optional<Family> familyFor(int code) {
    struct Row {
        std::set<int> codes;
        const char *extension;
        const char *folder;
    };
    // The table is built once and searched in order. A code in no row gives nullopt.
    static const Row rows[] = {
        {{0, 1}, "vqr", "K_TK tip"},
        {{2, 3, 40, 49}, "vq0r", "TK tip"},
        {{41, 42, 45, 46, 61, 66}, "vq41", "TK tip"},
        {{43, 44, 47, 48, 62, 67}, "vq43", "TK tip"},
        {{50, 51, 63, 68}, "vq45", "TK tip"},
        {{60, 65}, "vq50", "TK tip"},
    };
    for (const Row &row : rows) {
        if (!row.codes.count(code))
            continue;
        const QString pattern = QStringLiteral("*.") + QLatin1String(row.extension);
        // The same pattern sits on both sides of '|'. The initial name joins SystemFolder, the
        // row's folder, a backslash and the pattern.
        return Family{pattern + QLatin1Char('|') + pattern,
                      platform::SystemFolder + QLatin1String(row.folder) +
                          QLatin1Char('\\') + pattern};
    }
    return std::nullopt;
}

std::optional<QString> versionMessage(int code, const std::function<QString(int)> &langText) {
    const QString blanks = QStringLiteral("     ");
    auto withText = [&](const char *head, int text) {
        return QLatin1String(head) + langText(text) + blanks;
    };
    // The first matching range wins. Negative codes, 4..39 and 52..59 get no message.
    if (code == 0)
        return QStringLiteral("  ECU VERSION 1.05   ");
    if (code == 1)
        return withText("  ECU VERSION 1.06  , ", 61);
    if (code == 2)
        return withText("  ECU VERSION 1.07  , ", 61);
    if (code == 3)
        return withText("  ECU VERSION 1.08  , ", 61);
    if ((code >= 40 && code <= 44) || code == 50)
        return withText("  ECU VERSION 1.09  , ", 61);
    if (code >= 45 && code <= 47)
        return withText("  ECU VERSION 1.09 semi  , ", 61);
    if (code == 48 || code == 49 || code == 51)
        return withText("  ECU VERSION 1.09 semi , ", 61);
    if (code >= 60 && code <= 64)
        return withText("  ECU VERSION 1.10  , ", 65);
    if (code >= 65 && code <= 69)
        return withText("  ECU VERSION 1.10 semi  , ", 65);
    if (code >= 70)
        return withText("  ECU VERSION 1.11  , ", 66);
    return std::nullopt;
}

Check checkImage(const QStringList &fields) {
    Check check;
    // Clearing the pages means a failed check never carries part of an image.
    auto fail = [&](Problem problem, int field) {
        check.problem = problem;
        check.field = field;
        check.pages.clear();
        return check;
    };
    if (fields.size() < FileFields)
        return fail(Problem::EndsEarly, int(fields.size()) + 1);
    Page page{};
    int inPage = 0;
    for (int i = 0; i < FileFields; ++i) {
        const auto value = numberField(fields[i]);
        // Every field, sent or not, must be whole and within -32768..32767.
        if (!value || *value != std::floor(*value) || *value < -32768 || *value > 32767)
            return fail(Problem::NotANumber, i + 1);
        // For example, index 1000 gives inGroup 960, one of the 20 gap fields, and index 1020
        // gives 0, the next group's first byte. For i below LeadFields the remainder can be
        // negative, but the first test of `sent` already rules those fields out.
        const int inGroup = (i - LeadFields) % GroupFields;
        const bool sent = i >= LeadFields && inGroup < 2 * PageBytes;
        if (!sent)
            continue;
        if (*value < 0 || *value > 255)
            return fail(Problem::NotAByte, i + 1);
        page[inPage++] = int(*value);
        // Each group's 960 sent fields fill exactly two pages, so 19 groups give the 38 pages.
        if (inPage == PageBytes) {
            check.pages.push_back(page);
            inPage = 0;
        }
    }
    return check;
}

bool readbackMatches(const std::vector<int> &sent, const std::vector<int> &readback) {
    // The sizes are only lower bounds. Longer vectors pass, and their extra values are never
    // compared.
    if (int(sent.size()) < ImageBytes || int(readback.size()) < ReadbackBytes)
        return false;
    for (int i = 0; i < ImageBytes; ++i)
        if (readback[EchoBytes + i] != sent[i])
            return false;
    return true;
}

}  // namespace typeimage
