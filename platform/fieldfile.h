#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include "platform/codepage.h"
#include "platform/files.h"

// Field text files: fields separated by commas or line ends, a field may be enclosed
// in double quotes (and then hold commas), numbers use a point. Written one value a
// line, texts quoted, numbers bare, CR LF; LF alone is also read, a UTF-8 byte-order
// mark opening the file is skipped, and a file saved as UTF-8 reads as UTF-8
// (decodeSupportText).
namespace platform {

struct Field {
    QString text;        // without the quotes; spaces around an unquoted field dropped
    bool quoted = false;
};

// Editors that save UTF-8 may open a file with a byte-order mark; it is no text.
QByteArray withoutByteOrderMark(const QByteArray &bytes);

class FieldReader {
public:
    explicit FieldReader(const QByteArray &bytes, CodePage codePage = CodePage::Win1254);
    // nullopt when the file is missing or cannot be read.
    static std::optional<FieldReader> open(const QString &hostPath,
                                           CodePage codePage = CodePage::Win1254);

    // Whether the file is sound text (isText): a file of random bytes, one saved as
    // UTF-16 or one holding control characters is malformed.
    bool wellFormed() const { return wellFormed_; }
    bool atEnd() const;
    std::optional<Field> next();  // nullopt past the last field

private:
    QString text_;
    bool wellFormed_ = true;
    qsizetype pos_ = 0;
};

// A field's value as a number: the whole field, spaces around it allowed, quoted or
// not ("007" → 7, "35.0" → 35, ".5"); nullopt when it is not a number.
std::optional<double> fieldNumber(const Field &field);

// A field read as a free value and shown as text: an unquoted number becomes the
// number's own text (007 → "7"); anything else stays as written.
QString freeValueText(const Field &field);

class FieldWriter {
public:
    explicit FieldWriter(CodePage codePage = CodePage::Win1254);
    void writeText(const QString &text);   // "text" CR LF (a quote inside is doubled)
    void writeNumber(double value);        // whole numbers exactly, else the shortest point text; CR LF
    void writeRaw(const QString &line);    // line CR LF, as it is
    const QByteArray &bytes() const { return bytes_; }
    // Writes the bytes to hostPath through the atomic path (writeFileAtomically): a
    // crash or a full disk never leaves a half-written file. false on failure, and why
    // in *why when asked.
    bool commit(const QString &hostPath, WriteError *why = nullptr) const;

private:
    CodePage codePage_;
    QByteArray bytes_;
};

}  // namespace platform
