#include "VavodIdiriz/Inspector/ValueTexts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vi::ui {

namespace {

// Not a number reads as 0; everything else is held inside the shown limit.
double bounded(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return std::clamp(value, -shownLimit, shownLimit);
}

QString integerText(double bounded) { return QString::number(static_cast<long long>(bounded)); }

} // namespace

QString percentText(double value) { return integerText(std::round(bounded(bounded(value) * 100))) + u'%'; }

QString pixelText(double value, double base) {
    return integerText(std::round(bounded(bounded(value) * bounded(base)))) + QStringLiteral(" px");
}

// std::to_chars ignores the locale and rounds the exact binary value as glibc's printf does.
QString timesText(double value) {
    std::array<char, 32> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), bounded(value),
                                      std::chars_format::fixed, 2);
    return QString::fromLatin1(digits.data(), result.ptr - digits.data()) + QChar(0x00D7);
}

QString wholeText(double value, const QString& suffix) { return integerText(std::trunc(bounded(value))) + suffix; }

} // namespace vi::ui
