/*
 * Draws five rounded bars, each taller than the last, and lights each one by comparing the stored
 * level with that bar's threshold. setLevel updates the accessible name and repaints only when the
 * value actually changes.
 */
#include "VavodIdiriz/Session/LevelBars.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {
constexpr double barWidth = 3;
constexpr double barGap = 2;
constexpr double shortest = 6;
constexpr double step = 2.5;
// tallest is 6 + 2.5 × 4 = 16, the widget's height; the width in sizeHint is 5 × 3 + 4 × 2 = 23.
constexpr double tallest = shortest + step * (LevelBars::bars - 1);
// A bar lights just above its fifth of the scale, so that room noise leaves the first one dark.
constexpr double litMargin = 0.04;
} // namespace

LevelBars::LevelBars(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setAccessibleName(accessibleText(0));
}

QSize LevelBars::sizeHint() const {
    return QSize(static_cast<int>(std::ceil(bars * barWidth + (bars - 1) * barGap)), static_cast<int>(tallest));
}

void LevelBars::setLevel(double level) {
    if (level == level_) return;
    level_ = level;
    setAccessibleName(accessibleText(level));
    update();
}

// At level 0.45, bar 1 needs more than 0.24 and lights. Bar 2 needs more than 0.44 and lights. Bar
// 3 needs more than 0.64 and stays dark.
bool LevelBars::lit(double level, int index) { return level > index / static_cast<double>(bars) + litMargin; }

QColor LevelBars::litColor(int index) {
    if (index <= 2) return Theme::blue.resolved();
    if (index == 3) return QColor::fromRgbF(1.0f, 0.78f, 0.3f);
    return Theme::red.resolved();
}

QString LevelBars::accessibleText(double level) {
    return QStringLiteral("Input level %1 percent").arg(static_cast<long long>(level * 100));
}

void LevelBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < bars; ++i) {
        const double height = shortest + step * i;
        // Each bar is centred vertically, so the shorter bars sit midway up the 16-point height.
        const QRectF bar(i * (barWidth + barGap), (tallest - height) / 2, barWidth, height);
        painter.setBrush(lit(level_, i) ? litColor(i) : Theme::line2.resolved());
        painter.drawPath(continuousRect(bar, 1));
    }
}

} // namespace vi::ui
