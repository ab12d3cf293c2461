/*
 * Paints a bold label above a fainter detail that wraps, inside a padded box, and reports the
 * height that layout needs at a given width. `neededHeight` and `paintEvent` use the same padding,
 * spacing and fonts, so the height a layout asks for matches what gets painted.
 */
#include "VavodIdiriz/Inspector/Panels/TileFace.h"

#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double tileFacePadding = 12;
constexpr double tileFaceSpacing = 4;

QFont labelFont() { return Theme::font(13, Weight::Bold); }
QFont detailFont() { return Theme::font(11.5, Weight::Medium); }

} // namespace

TileFace::TileFace(const QString& label, const QString& detail, QWidget* parent)
    : QWidget(parent), label_(label), detail_(detail) {
    setAccessibleName(label);
}

QSize TileFace::sizeHint() const { return {120, 80}; }

int TileFace::neededHeight(int width) const {
    // The floor of 1 keeps the wrap width positive when the tile is narrower than its two
    // paddings. A width of 120 gives an inner width of 96.
    const double inner = std::max(1.0, width - 2 * tileFacePadding);
    // The label is measured as one unwrapped line, and only the detail wraps, at the inner width.
    const double words = textSize(label_, labelFont()).height() + tileFaceSpacing +
                         textSize(detail_, detailFont(), Qt::TextWordWrap, inner).height();
    // Rounding up keeps a fractional text height from losing a pixel: words of 40.3 plus 24 of
    // padding give 65.
    return int(std::ceil(words + 2 * tileFacePadding));
}

void TileFace::paintEvent(QPaintEvent*) {
    // Built from whether the widget is disabled and held for the whole paint.
    const InactiveText inactive(!isEnabled());
    QPainter painter(this);
    const QRectF inner = QRectF(rect()).adjusted(tileFacePadding, tileFacePadding, -tileFacePadding, -tileFacePadding);
    const double labelHeight = textSize(label_, labelFont()).height();
    drawText(painter, QRectF(inner.left(), inner.top(), inner.width(), labelHeight), Qt::AlignLeft | Qt::AlignTop, label_,
             labelFont(), Theme::text);
    // The detail starts below the label plus the spacing and takes whatever inner height remains.
    const QRectF detail(inner.left(), inner.top() + labelHeight + tileFaceSpacing, inner.width(), inner.bottom() - inner.top() - labelHeight - tileFaceSpacing);
    drawText(painter, detail, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, detail_, detailFont(), Theme::faint);
}

} // namespace vi::ui
