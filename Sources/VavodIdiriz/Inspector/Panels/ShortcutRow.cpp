/*
 * Paints a fixed-height, non-interactive card that names the global recording shortcut. The title
 * sits on the left and the key hint from HotKey::hint is right-aligned. The key text is measured
 * with the same font in both minimumSizeHint and paintEvent, so the size the layout grants matches
 * what is drawn. The title takes whatever width is left.
 */
#include "VavodIdiriz/Inspector/Panels/ShortcutRow.h"

#include "RecordCore/Session/HotKey.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double shortcutRowSidePadding = 14;
constexpr double shortcutRowCornerRadius = 12;
constexpr double titleKeysGap = 8;
constexpr int preferredWidth = 280;

QFont shortcutRowTitleFont() { return Theme::font(13, Weight::Semibold); }
QFont keysFont() { return Theme::mono(12.5, Weight::Semibold); }

} // namespace

ShortcutRow::ShortcutRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Accessibility reads the same static strings that are painted, so there is no separate label
    // to keep in step.
    setAccessibleName(title());
    setAccessibleDescription(keys());
}

QString ShortcutRow::title() { return QStringLiteral("Record from anywhere"); }

// HotKey::hint is read as UTF-8, so characters outside ASCII decode correctly.
QString ShortcutRow::keys() { return QString::fromUtf8(HotKey::hint); }

QSize ShortcutRow::sizeHint() const { return {preferredWidth, rowHeight}; }

QSize ShortcutRow::minimumSizeHint() const {
    // Minimum width is both side paddings, the gap and the rounded-up keys, plus 40 so the title
    // keeps at least 40 px. For example, keys 100 wide give 28 + 8 + 100 + 40 = 176.
    const double keysWidth = std::ceil(textSize(keys(), keysFont()).width());
    return {static_cast<int>(2 * shortcutRowSidePadding + titleKeysGap + keysWidth) + 40, rowHeight};
}

void ShortcutRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    fillContinuous(painter, bounds, shortcutRowCornerRadius, Theme::panel.resolved());
    strokeInside(painter, bounds, shortcutRowCornerRadius, Theme::line.resolved(), 1);
    const QRectF inner = bounds.adjusted(shortcutRowSidePadding, 0, -shortcutRowSidePadding, 0);
    // The keys never shorten; the title gives way to them on a narrow panel.
    const double keysWidth = std::ceil(textSize(keys(), keysFont()).width());
    // The keys' rect is flush with the inner right edge and exactly their rounded-up width wide.
    drawText(painter, QRectF(inner.right() - keysWidth, inner.top(), keysWidth, inner.height()),
             Qt::AlignRight | Qt::AlignVCenter, keys(), keysFont(), Theme::dim);
    // The title's width is clamped to 1 so its rect never becomes empty or negative when the row
    // is narrower than the keys plus the gap.
    drawText(painter, QRectF(inner.left(), inner.top(), std::max(1.0, inner.width() - keysWidth - titleKeysGap), inner.height()),
             Qt::AlignLeft | Qt::AlignVCenter, title(), shortcutRowTitleFont(), Theme::text);
}

} // namespace vi::ui
