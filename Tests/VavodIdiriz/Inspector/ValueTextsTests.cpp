// The sliders' value texts: the documented cases, halves, cuts and hostile values from a
// hand-edited project, and independence from the user's locale.
#include "VavodIdiriz/Inspector/ValueTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace vi::ui {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Case {
    const char* name;
    QString shown;
    QString expected;
};

void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown.toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST(ValueTexts, PercentRoundsHalvesAwayFromZero) {
    expectAll({
        {"0.08", percentText(0.08), "8%"},
        {"0.625", percentText(0.625), "63%"},
        {"0.005", percentText(0.005), "1%"},
        {"0.125", percentText(0.125), "13%"},
        {"0", percentText(0), "0%"},
        {"-0.004 shows no minus", percentText(-0.004), "0%"},
        {"-0.125", percentText(-0.125), "-13%"},
    });
}

TEST(ValueTexts, PixelsScaleByTheBaseAndRound) {
    expectAll({
        {"0.011 of 1920", pixelText(0.011, 1920), "21 px"},
        {"0.0005 of 1920", pixelText(0.0005, 1920), "1 px"},
        {"0.045 of 1080", pixelText(0.045, 1080), "49 px"},
        {"0 of 1080", pixelText(0, 1080), "0 px"},
    });
}

TEST(ValueTexts, TimesKeepsTwoDecimalsAsPrintfRounds) {
    expectAll({
        {"1.6", timesText(1.6), QStringLiteral("1.60×")},
        {"3.5", timesText(3.5), QStringLiteral("3.50×")},
        {"1.7", timesText(1.7), QStringLiteral("1.70×")},
        // 1.005 is stored just below the half, so it goes down as printf takes it.
        {"1.005", timesText(1.005), QStringLiteral("1.00×")},
        // 0.125 is an exact half: printf rounds it to even.
        {"0.125", timesText(0.125), QStringLiteral("0.12×")},
        {"2.999", timesText(2.999), QStringLiteral("3.00×")},
    });
}

TEST(ValueTexts, WholeCutsTowardZero) {
    expectAll({
        {"40.9", wholeText(40.9, QStringLiteral("×")), QStringLiteral("40×")},
        {"2.999", wholeText(2.999, QStringLiteral("×")), QStringLiteral("2×")},
        {"12.0", wholeText(12.0, QStringLiteral(" px")), "12 px"},
        {"-0.9", wholeText(-0.9, QStringLiteral(" px")), "0 px"},
        {"no suffix", wholeText(7.5, QString()), "7"},
    });
}

// Values a person typed into the project file: every text is finite and bounded, and no
// integer conversion overflows (the suite runs clean under the undefined-behaviour checks).
TEST(ValueTexts, HostileValuesStayInsideTheShownLimit) {
    const QString limit = QString::number(static_cast<long long>(shownLimit));
    expectAll({
        {"percent 1e300", percentText(1e300), limit + "%"},
        {"percent -1e300", percentText(-1e300), "-" + limit + "%"},
        {"percent inf", percentText(inf), limit + "%"},
        {"percent nan", percentText(nan), "0%"},
        {"pixel 1e300", pixelText(1e300, 1920), limit + " px"},
        {"pixel base inf", pixelText(1, inf), limit + " px"},
        {"pixel nan base", pixelText(0.5, nan), "0 px"},
        {"pixel -inf", pixelText(-inf, 1080), "-" + limit + " px"},
        {"times 1e300", timesText(1e300), limit + QStringLiteral(".00×")},
        {"times -inf", timesText(-inf), "-" + limit + QStringLiteral(".00×")},
        {"times nan", timesText(nan), QStringLiteral("0.00×")},
        {"whole 1e300", wholeText(1e300, QStringLiteral(" px")), limit + " px"},
        {"whole -1e19", wholeText(-1e19, QStringLiteral("×")), "-" + limit + QStringLiteral("×")},
        {"whole nan", wholeText(nan, QStringLiteral("×")), QStringLiteral("0×")},
        {"whole max", wholeText(std::numeric_limits<double>::max(), QString()), limit},
    });
}

// Under a locale that writes decimal commas and groups thousands, the texts stay the same.
TEST(ValueTexts, IgnoreTheLocale) {
    const char* const before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before != nullptr ? before : "C";
    const bool commaLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectAll({
        {"times", timesText(1.6), QStringLiteral("1.60×")},
        {"percent", percentText(12.5), "1250%"},
        {"pixel", pixelText(1, 1920), "1920 px"},
        {"whole", wholeText(4000.5, QStringLiteral(" px")), "4000 px"},
    });
    QLocale::setDefault(previous);
    std::setlocale(LC_ALL, saved.c_str());
    if (!commaLocale) {
        GTEST_LOG_(INFO) << "no de_DE locale installed; only Qt's default locale was changed";
    }
}

} // namespace
} // namespace vi::ui
