#include "Support/Ui/SnapshotCases.h"

#include "Support/TestOutput.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QMenu>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vi::test {

namespace {

constexpr double textFloor = 4.5;    // WCAG AA for body text
constexpr double accentFloor = 2.8;  // what the palette's tertiary and accent texts reach, no less
// Edges and text rasterise differently at 2x; the pictures must still agree on average. A message
// box that is mostly wrapped text, whose baselines land half a pixel apart at 2x, differs by up to
// about 7.3 without anything being out of place; a part moved or missing differs by far more.
constexpr double largestScaledDifference = 7.5;

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour found most often in the area: what the text lies on. Colours are counted in bins of
// nearby values and the bin's mean is taken, so a backdrop that shades smoothly (where hardly two
// pixels are equal) still outnumbers the solid pixels of large text laid on it.
QColor mostCommonColor(const QImage& image, const QRect& area) {
    constexpr int binShift = 3; // bins 8 values wide in each channel
    struct Bin {
        int count = 0;
        double red = 0, green = 0, blue = 0, alpha = 0;
    };
    QHash<QRgb, Bin> bins;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb pixel = qUnpremultiply(row[x]);
            const QRgb key = qRgba(qRed(pixel) >> binShift, qGreen(pixel) >> binShift, qBlue(pixel) >> binShift,
                                   qAlpha(pixel) >> binShift);
            Bin& bin = bins[key];
            ++bin.count;
            bin.red += qRed(pixel);
            bin.green += qGreen(pixel);
            bin.blue += qBlue(pixel);
            bin.alpha += qAlpha(pixel);
        }
    }
    QRgb bestKey = 0;
    int bestCount = -1;
    for (auto it = bins.cbegin(); it != bins.cend(); ++it) {
        if (it.value().count > bestCount || (it.value().count == bestCount && it.key() < bestKey)) {
            bestKey = it.key();
            bestCount = it.value().count;
        }
    }
    if (bestCount <= 0) return {};
    const Bin& best = bins[bestKey];
    return QColor(static_cast<int>(std::lround(best.red / best.count)), static_cast<int>(std::lround(best.green / best.count)),
                  static_cast<int>(std::lround(best.blue / best.count)), static_cast<int>(std::lround(best.alpha / best.count)));
}

QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// A menu is as wide as its longest row: every row's text is drawn whole, never cut short
// with an ellipsis, in each appearance and at each scale.
void expectMenuRowsWhole(const QMenu& menu, const ui::Snapshot& snapshot) {
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || action->text().isEmpty()) continue;
        const QString label = action->text().section(u'\t', 0, 0).remove(u'&');
        const bool whole = std::any_of(snapshot.texts.begin(), snapshot.texts.end(),
                                       [&](const ui::TextRun& run) { return run.text == label; });
        if (whole) continue;
        QStringList drawn;
        for (const ui::TextRun& run : snapshot.texts) drawn << run.text;
        ADD_FAILURE() << "the row \"" << label.toStdString() << "\" is not drawn whole; drawn: \""
                      << drawn.join(QStringLiteral("\", \"")).toStdString() << "\"";
    }
}

// The size a view opens at: a message box works out its size only as it is shown, so its size
// hint before then is no measure of it.
QSize openedSize(QWidget& view) {
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::sendPostedEvents();
    return view.size();
}

QString appearanceWord(ui::Appearance appearance) {
    return appearance == ui::Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace

QString snapshotPath(const QString& suite, const QString& name, ui::Appearance appearance, double ratio) {
    return QString::fromStdString((outputDirectory() / "snapshots").string()) + u'/' + suite + u'/' + name + u'-' +
           appearanceWord(appearance) + u'@' + QString::number(static_cast<int>(ratio)) + QStringLiteral("x.png");
}

double contrastFloor(const QString& colorName) {
    return colorName == u"text" || colorName == u"dim" ? textFloor : accentFloor;
}

std::vector<ContrastProblem> contrastProblems(const ui::Snapshot& snapshot) {
    std::vector<ContrastProblem> problems;
    const QImage image = snapshot.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const ui::TextRun& run : snapshot.texts) {
        const QRect area = run.deviceRect.toAlignedRect().intersected(image.rect());
        if (area.isEmpty() || run.inactive) {
            continue;
        }
        const QColor under = mostCommonColor(image, area);
        const double ratio = contrast(over(run.color, under), under);
        const double floor = contrastFloor(run.colorName);
        if (ratio < floor) {
            problems.push_back({run.text, run.colorName, ratio, floor});
        }
    }
    return problems;
}

bool isBlank(const QImage& image, const QColor& fill) {
    const QRgb plain = fill.rgba();
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (row[x] != plain) {
                return false;
            }
        }
    }
    return true;
}

double scaledDifference(const QImage& oneX, const QImage& twoX) {
    const QImage a = oneX.convertToFormat(QImage::Format_ARGB32);
    const QImage b = twoX.scaled(oneX.width(), oneX.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            total += std::abs(qRed(ra[x]) - qRed(rb[x])) + std::abs(qGreen(ra[x]) - qGreen(rb[x])) +
                     std::abs(qBlue(ra[x]) - qBlue(rb[x]));
        }
    }
    const double samples = 3.0 * a.width() * a.height();
    return samples > 0 ? total / samples : 0;
}

void renderSnapshotCases(const QString& suite, const std::vector<SnapshotCase>& cases) {
    for (const SnapshotCase& entry : cases) {
        for (const ui::Appearance appearance : {ui::Appearance::Dark, ui::Appearance::Light}) {
            QImage oneX;
            for (const double ratio : {1.0, 2.0}) {
                const QString label = entry.name + u' ' + appearanceWord(appearance) + u'@' + QString::number(ratio);
                SCOPED_TRACE(label.toStdString());
                ui::Theme::setAppearance(appearance);
                ui::Motion::setInstant(true);
                const std::unique_ptr<QWidget> view = entry.make();
                QString error;
                const QSize size = entry.size.isValid() ? entry.size : openedSize(*view);
                const auto snapshot = ui::renderSnapshot(*view, {size, appearance, ratio}, &error);
                ASSERT_TRUE(snapshot.has_value()) << error.toStdString();
                EXPECT_EQ(snapshot->image.size(), size * ratio);
                // A view pictured at its own size that sized itself otherwise as it was shown (a
                // dialog fixes its own size) is cut off in the picture.
                if (!entry.size.isValid()) {
                    EXPECT_EQ(view->size(), size) << "the view is " << view->width() << "x" << view->height()
                                                  << ", its picture " << size.width() << "x" << size.height();
                }
                EXPECT_FALSE(isBlank(snapshot->image, ui::Theme::ink.resolved(appearance)));
                for (const ContrastProblem& problem : contrastProblems(*snapshot)) {
                    ADD_FAILURE() << "text \"" << problem.text.toStdString() << "\" in " << problem.colorName.toStdString()
                                  << " has contrast " << problem.ratio << ":1, below " << problem.floor << ":1";
                }
                if (const auto* menu = qobject_cast<const QMenu*>(view.get())) expectMenuRowsWhole(*menu, *snapshot);
                const QString path = snapshotPath(suite, entry.name, appearance, ratio);
                EXPECT_TRUE(ui::savePng(snapshot->image, path, &error)) << error.toStdString();
                if (ratio == 1.0) {
                    oneX = snapshot->image;
                } else {
                    EXPECT_LT(scaledDifference(oneX, snapshot->image), largestScaledDifference);
                }
            }
        }
    }
}

} // namespace vi::test
