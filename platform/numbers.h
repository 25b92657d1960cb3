#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// The one home of number rounding and number text.
namespace platform {

// Round(x, n): a half goes to the even neighbour (2.5 → 2, 3.5 → 4).
double roundHalfEven(double x, int decimals = 0);
// A fraction converted to a whole number, halves to even.
std::int64_t toWhole(double x);
// Round(numerator / denominator, n) computed exactly from integers
// (Round(2345 / 2000, 2) = 1.17, Round(24 / 16, 0) = 2).
double roundRatio(std::int64_t numerator, std::int64_t denominator, int decimals);

// The ordinary text of a value held as a 32-bit float: its shortest form
// (1.9, not 1.8999999), no trailing zeros, the system's decimal separator.
QString numberText(double value);
// The same with a point, for files.
QString fileNumberText(double value);
// A 32-bit float as the original's record writer puts it in a comma-separated line:
// point, at most 7 significant digits, no blanks, no zero before the point
// (".2", "-.5", "13.85", "850").
QString writtenNumberText(double value);
// Exactly n decimals after rounding, the system's decimal separator ("2,00").
QString fixedText(double value, int decimals);
// The decimal separator of the system's number format.
QChar decimalSeparator();

// A number typed into a box: an optional sign, digits and at most one decimal point,
// written "." or "," whatever the system's format ("3.5", "3,5", "12", ",5"); blanks
// around it are allowed. nullopt for anything else, an empty text included.
std::optional<double> typedNumber(const QString &text);

// A number typed into a box: the leading number of its text after any blanks (a sign,
// digits, a point or the system's decimal separator and more digits), 0 when the text
// does not begin with one ("12abc" → 12, " -3.5 V" → -3.5, "abc" → 0). A whole part
// beyond a double reads as infinite, which every range check refuses.
double leadingNumber(const QString &text);

}  // namespace platform
