/*
 * Reads and writes comma-and-line-end field files. FieldReader decodes the whole file once at
 * construction. next() then moves one position through that text, returning one field per call and
 * consuming the separator after it. fieldNumber and freeValueText interpret fields afterwards.
 * FieldWriter collects encoded lines in memory, and only commit touches the disk.
 */
#include "platform/fieldfile.h"
#include "platform/numbers.h"
#include <QFile>
#include <charconv>
#include <cmath>

namespace platform {

namespace {
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
bool isSeparator(QChar c) { return c == QLatin1Char(',') || isLineEnd(c); }
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
}  // namespace

QByteArray withoutByteOrderMark(const QByteArray &bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
}

FieldReader::FieldReader(const QByteArray &bytes, CodePage codePage) {
    text_ = decodeSupportText(withoutByteOrderMark(bytes), codePage);
    // Soundness is judged on the decoded text. next() reads either way, so the caller decides what
    // a malformed file means.
    wellFormed_ = isText(text_);
}

std::optional<FieldReader> FieldReader::open(const QString &hostPath, CodePage codePage) {
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A read error after a successful open counts as an unreadable file, so a partly read file is
    // never parsed.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return FieldReader(bytes, codePage);
}

bool FieldReader::atEnd() const { return pos_ >= text_.size(); }

std::optional<Field> FieldReader::next() {
    // A file ending "x" CR LF yields one field and then nullopt, not a trailing empty field.
    if (atEnd())
        return std::nullopt;
    const qsizetype n = text_.size();
    while (pos_ < n && isBlank(text_[pos_]))
        ++pos_;
    Field field;
    if (pos_ < n && text_[pos_] == QLatin1Char('"')) {
        field.quoted = true;
        ++pos_;
        // A quote without its partner ends at the line end, so one stray quote cannot
        // swallow the rest of the file.
        while (pos_ < n && !isLineEnd(text_[pos_])) {
            const QChar c = text_[pos_++];
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote stands for one quote: "say ""hi""" reads as say
                // "hi".
                if (pos_ < n && text_[pos_] == QLatin1Char('"')) {
                    field.text += c;
                    ++pos_;
                    continue;
                }
                break;
            }
            field.text += c;
        }
        // Whatever stands between the closing quote and the separator is not part of
        // any field.
        while (pos_ < n && !isSeparator(text_[pos_]))
            ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < n && !isSeparator(text_[pos_]))
            ++pos_;
        qsizetype end = pos_;
        // Only trailing blanks need trimming here, because leading ones were skipped above. "a ,b"
        // gives "a", and ",," gives an empty field.
        while (end > start && isBlank(text_[end - 1]))
            --end;
        field.text = text_.mid(start, end - start);
    }
    if (pos_ < n && text_[pos_] == QLatin1Char(',')) {
        ++pos_;
        // A comma that closes a line is one separator with the line end, so a line
        // written "a","b", holds two fields, not three.
        qsizetype after = pos_;
        while (after < n && isBlank(text_[after]))
            ++after;
        if (after < n && isLineEnd(text_[after]))
            pos_ = after;
    }
    // Only one line end is consumed per field, so an empty line between two values reads as an
    // empty field.
    if (pos_ < n && isLineEnd(text_[pos_])) {
        const QChar lineEnd = text_[pos_++];
        if (lineEnd == QLatin1Char('\r') && pos_ < n && text_[pos_] == QLatin1Char('\n'))
            ++pos_;
    }
    return field;
}

std::optional<double> fieldNumber(const Field &field) {
    QByteArray text = field.text.trimmed().toLatin1();
    if (text.startsWith('+'))
        text.remove(0, 1);
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
    const qsizetype digitsAt = text.startsWith('-') ? 1 : 0;
    if (text.size() <= digitsAt)
        return std::nullopt;
    const char first = text[digitsAt];
    // The sign after the optional minus must be a digit or a point. This turns away inf and nan,
    // which from_chars would take.
    if (!(first >= '0' && first <= '9') && first != '.')
        return std::nullopt;
    double value = 0;
    const char *begin = text.constData();
    const char *end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    // ptr must reach the end, so "12abc" or "1,5" is refused. from_chars reads the point whatever
    // the locale.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

QString freeValueText(const Field &field) {
    // A quoted number keeps its text: quoted "007" shows 007, while bare 007 shows 7.
    if (!field.quoted)
        if (const auto value = fieldNumber(field))
            return numberText(*value);
    return field.text;
}

FieldWriter::FieldWriter(CodePage codePage) : codePage_(codePage) {}

void FieldWriter::writeText(const QString &text) {
    QString quoted = text;
    // Quotes are doubled by the same rule next() undoes, so a text with quotes comes back
    // unchanged.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    writeRaw(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

void FieldWriter::writeNumber(double value) {
    // Block values and counts are whole numbers and must come back exactly.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        writeRaw(QString::number(qint64(value)));
    else
        writeRaw(fileNumberText(value));
}

void FieldWriter::writeRaw(const QString &line) {
    bytes_ += encode(line, codePage_);
    bytes_ += "\r\n";
}

bool FieldWriter::commit(const QString &hostPath, WriteError *why) const {
    const WriteError error = writeFileAtomically(hostPath, bytes_);
    if (why)
        *why = error;
    return error == WriteError::None;
}

}  // namespace platform
