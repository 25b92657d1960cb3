/*
 * Reads number files into lists of field texts and writes them back line by line; reading from a
 * path and from memory share one collector, and a write hands the writer every line before a
 * single commit.
 */
#include "settings/numberfile.h"
#include "platform/fieldfile.h"

namespace {
QStringList fieldsOf(platform::FieldReader reader) {
    QStringList fields;
    while (const auto field = reader.next())
        fields << field->text;
    // Empty fields inside the list are kept, so later fields stay at their own line numbers.
    while (!fields.isEmpty() && fields.back().isEmpty())
        fields.removeLast();
    return fields;
}
}  // namespace

QStringList splitFields(const QString &text) {
    return fieldsOf(platform::FieldReader(text.toLatin1()));
}

std::optional<QStringList> readFields(const QString &hostPath) {
    auto reader = platform::FieldReader::open(hostPath);
    if (!reader)
        return std::nullopt;
    return fieldsOf(*reader);
}

std::optional<double> numberField(const QString &field) {
    return platform::fieldNumber(platform::Field{field, false});
}

bool writeLinesAtomically(const QString &hostPath, const QStringList &lines, platform::WriteError *why) {
    platform::FieldWriter writer;
    for (const QString &line : lines)
        writer.writeRaw(line);
    return writer.commit(hostPath, why);
}
