/*
 * Rounds half to even, either from a double with a tolerance for binary error or exactly from an
 * integer ratio, and converts between numbers and text. File texts carry the float's shortest
 * digits with a point; screen texts swap in the system's separator.
 */
#include "platform/numbers.h"
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

double roundHalfEven(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    // Binary fractions such as 1.005 × 100 land a hair off the half; treat a value
    // within a few ulps of .5 as the half it stands for, and nothing wider: a real
    // fraction like 1000001.4995 is not a half.
    const double floor = std::floor(scaled);
    const double diff = scaled - floor;
    // 1.005 × 100 gives 100.49999999999999, about 1e-14 from .5 and inside an eps near 1.8e-13, so
    // it counts as a half: the even 100 stays and the result is 1.00.
    const double eps = 8 * DBL_EPSILON * std::max(1.0, std::fabs(scaled));
    double whole;
    // Halves go to the even neighbour; everything else rounds to nearest.
    if (std::fabs(diff - 0.5) <= eps)
        whole = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    else
        whole = std::round(scaled);
    return whole / scale;
}

std::int64_t toWhole(double x) {
    // Converting a value outside the 64-bit range is undefined; clamp it instead.
    constexpr double limit = 9.2e18;
    if (std::isnan(x))
        return 0;
    // 9.2e18 lies just inside the int64 range of about ±9.22e18, so the cast stays defined;
    // infinities clamp too.
    const double whole = roundHalfEven(std::clamp(x, -limit, limit), 0);
    return std::int64_t(whole);
}

double roundRatio(std::int64_t numerator, std::int64_t denominator, int decimals) {
    if (denominator == 0)  // no exact ratio to round: the plain quotient (±inf or nan)
        return roundHalfEven(double(numerator) / 0.0, decimals);
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const std::int64_t n = numerator * scale;
    std::int64_t q = n / denominator;
    std::int64_t r = n % denominator;
    // C++ division truncates toward zero: -7 / 2 gives q -3 and r -1, corrected to q -4 and r 1,
    // so r always lies in 0..denominator-1.
    if (r < 0) {  // floor division
        q -= 1;
        r += denominator;
    }
    // Round(2345 / 2000, 2): n is 234500, q 117, r 500, and 2r is below 2000, so the result is
    // 1.17. Round(24 / 16, 0): q 1, r 8, 2r equals 16 and q is odd, so 2.
    if (2 * r > denominator || (2 * r == denominator && (q % 2 != 0)))
        q += 1;
    return double(q) / double(scale);
}

QChar decimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString fileNumberText(double value) {
    // Narrowing first gives the float's own shortest text, 1.9 rather than the longer digits of
    // the float nearest 1.9; -0 equals 0.0f and prints as 0.
    const float f = float(value);
    if (f == 0.0f)
        return QStringLiteral("0");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // to_chars picks an exponent when it is shorter, as 1e+10 for 1e10, which the fixed form
    // writes as 10000000000.
    if (text.contains(QLatin1Char('e'))) {
        // Plain digits: the texts never show an exponent.
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed);
        text = QString::fromLatin1(buffer, int(fixed.ptr - buffer));
    }
    return text;
}

QString writtenNumberText(double value) {
    const float f = float(value);
    if (f == 0.0f || std::isnan(f))
        return QStringLiteral("0");
    // Seven significant digits with an upper-case exponent; the zero before the point is then
    // dropped, 0.2 → .2, -0.5 → -.5.
    QString text = QString::number(double(f), 'g', 7).toUpper();
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

QString numberText(double value) {
    QString text = fileNumberText(value);
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

QString fixedText(double value, int decimals) {
    // Rounding half to even first makes 0.125 with 2 decimals 0.12.
    QString text = QString::number(roundHalfEven(value, decimals), 'f', decimals);
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

std::optional<double> typedNumber(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString number = text.trimmed();
    if (!form.match(number).hasMatch())
        return std::nullopt;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double leadingNumber(const QString &text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    std::string number;
    // A minus is kept and a plus skipped, so "+3" reads as 3.
    if (i < n && text[i] == QLatin1Char('-'))
        number += '-';
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += char(c.unicode());
            digits = true;
        } else if (!point && (c == QLatin1Char('.') || c == decimalSeparator())) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Overflow and underflow both land here; only a nonzero digit before the point means overflow,
    // anything else gives 0.
    if (result.ec == std::errc::result_out_of_range) {
        // Hundreds of digits: a whole part beyond a double is infinite, a fraction too
        // small for one is 0.
        const std::string whole = number.substr(0, number.find('.'));
        if (whole.find_first_of("123456789") == std::string::npos)
            return 0;
        return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

}  // namespace platform
