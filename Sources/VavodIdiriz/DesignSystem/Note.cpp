/*
 * A rounded accent box with an icon and wrapped text, whose height follows its width.
 * heightForWidth and paintEvent wrap the text at the same width: the widget's width minus the
 * padding, icon and gap. So the height a layout grants holds exactly the lines that get painted.
 * Each line is one font height tall, with a little extra space between lines.
 */
#include "VavodIdiriz/DesignSystem/Note.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double padding = 13;
constexpr double noteCornerRadius = 12;
constexpr double noteIconSide = 13;
constexpr double noteIconGap = 10;
// Extra room between wrapped lines, for an easier read of a long note.
constexpr double lineSpacing = 2;
constexpr int preferredWidth = 280;

QFont noteFont() { return Theme::font(12, Weight::Medium); }

// Takes 2 × 13 + 13 + 10 = 49 off the width, so 280 leaves 231. The result never drops below 1, so
// a very narrow note still wraps instead of getting zero or negative room.
double textWidthIn(double width) { return std::max(1.0, width - 2 * padding - noteIconSide - noteIconGap); }

// The note's lines, each as wide as `width` allows; words longer than a line break anywhere.
std::vector<QString> wrapped(const QString& text, double width) { return wrappedLines(text, noteFont(), width); }

double lineHeight() { return QFontMetricsF(noteFont()).height(); }

} // namespace

Note::Note(const QString& icon, const QString& text, QWidget* parent) : QWidget(parent), icon_(icon), text_(text) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

int Note::heightForWidth(int width) const {
    const auto lines = wrapped(text_, textWidthIn(width));
    // Counts at least one line, so an empty text still keeps one line's height.
    const double count = static_cast<double>(std::max<std::size_t>(1, lines.size()));
    const double text = count * lineHeight() + (count - 1) * lineSpacing;
    return static_cast<int>(std::ceil(std::max(text, noteIconSide) + 2 * padding));
}

QSize Note::sizeHint() const { return {preferredWidth, heightForWidth(preferredWidth)}; }

QSize Note::minimumSizeHint() const {
    // The text keeps at least 40 wide: 26 + 13 + 10 + 40 = 89.
    const int narrow = static_cast<int>(2 * padding + noteIconSide + noteIconGap + 40);
    return {narrow, heightForWidth(narrow)};
}

void Note::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    fillContinuous(painter, bounds, noteCornerRadius, Theme::accentFaint.resolved());
    strokeInside(painter, bounds, noteCornerRadius, Theme::accentSoft.resolved(), 1);

    const double firstLine = lineHeight();
    // The icon is centred on the first line, not on the whole text block.
    drawIcon(painter, icon_, QRectF(padding, padding + (firstLine - noteIconSide) / 2, noteIconSide, noteIconSide), Theme::accentLight,
             1.0, Weight::Semibold);
    const double left = padding + noteIconSide + noteIconGap;
    const double width = textWidthIn(bounds.width());
    double y = padding;
    // The text is wrapped again at the width actually painted, which matches what heightForWidth
    // computed for that width.
    for (const QString& line : wrapped(text_, width)) {
        drawText(painter, QRectF(left, y, width, firstLine), Qt::AlignLeft | Qt::AlignVCenter, line, noteFont(), Theme::dim);
        y += firstLine + lineSpacing;
    }
}

} // namespace vi::ui
