/*
 * Paints a preview for one caption style: a capital and small letter pair drawn in that style,
 * centred above the style's name. The pair and the label are stacked as one block and centred
 * vertically in the face.
 */
#include "VavodIdiriz/Inspector/Panels/CaptionStyleFace.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

namespace vi::ui {

namespace {

constexpr double spacing = 5;
constexpr double letterGap = 1;
constexpr double boxPadding = 5;
constexpr double boxRadius = 5;
// The warm yellow that marks the spoken word in the video. On the light appearance the same
// yellow on white cannot be read, so a deeper amber of the same hue stands in.
constexpr ThemeColor captionHighlight{"captionHighlight", 0xFFD166, 0xB7791F};

QFont labelFont() { return Theme::font(11, Weight::Semibold); }

} // namespace

CaptionStyleFace::CaptionStyleFace(const QString& style, const QString& label, QWidget* parent)
    : QWidget(parent), style_(style), label_(label) {
    setAccessibleName(label);
}

QSize CaptionStyleFace::sizeHint() const { return {60, 56}; }

void CaptionStyleFace::paintEvent(QPaintEvent*) {
    const InactiveText inactive(!isEnabled());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the clean style uses the lighter weight; every other style draws the letters bold.
    const QFont letters = Theme::font(17, style_ == QLatin1String("clean") ? Weight::Semibold : Weight::Bold);
    const QSizeF big = textSize(QStringLiteral("A"), letters);
    const QSizeF small = textSize(QStringLiteral("a"), letters);
    const QSizeF label = textSize(label_, labelFont());
    const bool boxed = style_ == QLatin1String("boxed");
    // The boxed style widens the pair by padding on both sides, 5 + 5 = 10 pixels more than the
    // two letters and their 1-pixel gap.
    const double pairWidth = big.width() + letterGap + small.width() + (boxed ? 2 * boxPadding : 0);
    // Centres the letters, the spacing and the label as one block. For example, in a 56-high face
    // with a 22-high pair and a 14-high label, top is (56 − 22 − 5 − 14) / 2 = 7.5.
    const double top = (height() - big.height() - spacing - label.height()) / 2;
    const QRectF pair((width() - pairWidth) / 2, top, pairWidth, big.height());
    // The rounded box in the hover colour is painted before the letters, so it lies under them.
    if (boxed) fillContinuous(painter, pair, boxRadius, Theme::hover.resolved());
    const double x = pair.left() + (boxed ? boxPadding : 0);
    drawText(painter, QRectF(x, pair.top(), big.width() + 1, big.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("A"), letters,
             Theme::text);
    drawText(painter, QRectF(x + big.width() + letterGap, pair.top(), small.width() + 1, big.height()), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("a"), letters, style_ == QLatin1String("highlight") ? captionHighlight : Theme::text);
    drawText(painter, QRectF(0, pair.bottom() + spacing, width(), label.height()), Qt::AlignHCenter | Qt::AlignVCenter, label_,
             labelFont(), Theme::text);
}

} // namespace vi::ui
