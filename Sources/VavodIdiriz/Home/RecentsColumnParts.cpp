/*
 * Paints three small home-column widgets by hand: a plus symbol with the "Open a video" title, a
 * tinted card inviting the user to try the sample, and a wrapping paragraph. Each widget works out
 * its size hints from text measured in the same fonts and constants its paintEvent uses, so the
 * space the layout reserves matches what is drawn. The card and the note report height for width.
 * The card's second line wraps within the room textWidthIn leaves beside the icon, and
 * heightForWidth, sizeHint and paintEvent all measure it at that same width. Both controls emit
 * clicked when activated.
 */
#include "VavodIdiriz/Home/RecentsColumnParts.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

const QString openVideoTitle = QStringLiteral("Open a video");
// Also the side of the plus symbol, so the symbol is as tall as the title's type size.
constexpr double openVideoTextSize = 11.5;
// A standard label's gap between its symbol and its title.
constexpr double labelGap = 4;
QFont openVideoFont() { return Theme::font(openVideoTextSize, Weight::Medium); }

const QString sampleTitle = QStringLiteral("Try the sample");
const QString sampleLine = QStringLiteral("4 agents fix a bug. See the waiting disappear.");
constexpr double cardPadding = 12;
constexpr double cardRadius = 12;
constexpr double cardSpacing = 10;
constexpr double cardLineSpacing = 2;
constexpr double cardIconSide = 18;
constexpr double cardFillOpacity = 0.1;
constexpr double cardEdgeOpacity = 0.35;
QFont sampleTitleFont() { return Theme::font(13, Weight::Semibold); }
QFont sampleLineFont() { return Theme::font(11, Weight::Medium); }

QFont noteFont() { return Theme::font(12.5, Weight::Medium); }
// Used both to measure and to draw the wrapped texts; measuring with other flags would reserve a
// height that differs from what is painted.
constexpr int wrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The room the sample card leaves its texts.
double textWidthIn(double cardWidth) { return std::max(1.0, cardWidth - 2 * cardPadding - cardIconSide - cardSpacing); }

} // namespace

OpenVideoButton::OpenVideoButton(QWidget* parent) : PaintedControl(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(openVideoTitle);
}

QSize OpenVideoButton::sizeHint() const {
    // Width is the symbol's side, the gap and the title, rounded up; each dimension gets 2 pixels
    // of slack, and the symbol sits 1 pixel in from the left.
    const QSizeF text = textSize(openVideoTitle, openVideoFont());
    return {static_cast<int>(std::ceil(openVideoTextSize + labelGap + text.width())) + 2,
            static_cast<int>(std::ceil(text.height())) + 2};
}

void OpenVideoButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    // A square of the type size, centred vertically; a face 16 high puts its top at (16 - 11.5) /
    // 2 = 2.25.
    const QRectF icon(1, (face.height() - openVideoTextSize) / 2, openVideoTextSize, openVideoTextSize);
    drawIcon(painter, QStringLiteral("plus"), icon, Theme::blue);
    // The title takes all the width right of the symbol and gap, centred vertically like the
    // symbol.
    drawText(painter, QRectF(icon.right() + labelGap, 0, face.width() - icon.right() - labelGap, face.height()),
             Qt::AlignLeft | Qt::AlignVCenter, openVideoTitle, openVideoFont(), Theme::blue);
    paintFocusRing(painter, face, 4);
}

SampleCard::SampleCard(QWidget* parent) : PaintedControl(parent) {
    // Stretches across the column's width; its height comes from heightForWidth at that width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(sampleTitle);
}

QSize SampleCard::sizeHint() const {
    const QSizeF title = textSize(sampleTitle, sampleTitleFont());
    const QSizeF line = textSize(sampleLine, sampleLineFont());
    // The preferred width fits each text on one line: padding on both sides, the icon, the
    // spacing, and the wider of the two texts.
    const int width = static_cast<int>(std::ceil(2 * cardPadding + cardIconSide + cardSpacing + std::max(title.width(), line.width())));
    return {width, heightForWidth(width)};
}

int SampleCard::heightForWidth(int width) const {
    const double textWidth = textWidthIn(width);
    const double title = textSize(sampleTitle, sampleTitleFont()).height();
    const double line = textSize(sampleLine, sampleLineFont(), wrapFlags, textWidth).height();
    // Padding above and below the taller of the icon and the text stack; a 16-high title, the 2
    // spacing and a 14-high line give 32 > 18, so the card is 24 + 32 = 56.
    return static_cast<int>(std::ceil(2 * cardPadding + std::max(cardIconSide, title + cardLineSpacing + line)));
}

// At the least width of 48, textWidthIn clamps 48 - 24 - 18 - 10 = -4 up to 1, so the line breaks
// at every word and the card is at its tallest.
QSize SampleCard::minimumSizeHint() const { return {static_cast<int>(4 * cardPadding), heightForWidth(static_cast<int>(4 * cardPadding))}; }

void SampleCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    fillContinuous(painter, face, cardRadius, Theme::blue.withOpacity(cardFillOpacity));
    // Stroked after the fill and inside the same rounded rect, so the edge lies on top of the tint
    // within the widget's bounds.
    strokeInside(painter, face, cardRadius, Theme::blue.withOpacity(cardEdgeOpacity), 1);
    const QRectF icon(cardPadding, (face.height() - cardIconSide) / 2, cardIconSide, cardIconSide);
    drawIcon(painter, QStringLiteral("play.rectangle.fill"), icon, Theme::blue);
    const double left = icon.right() + cardSpacing;
    const double width = textWidthIn(face.width());
    const double titleHeight = textSize(sampleTitle, sampleTitleFont()).height();
    const double lineHeight = textSize(sampleLine, sampleLineFont(), wrapFlags, width).height();
    // Title, spacing and line are centred as one block in the card's height.
    const double top = (face.height() - titleHeight - cardLineSpacing - lineHeight) / 2;
    drawText(painter, QRectF(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, sampleTitle,
             sampleTitleFont(), Theme::text);
    // Drawn with the flags and width it was measured at, so its wrapped text fills exactly
    // lineHeight.
    drawText(painter, QRectF(left, top + titleHeight + cardLineSpacing, width, lineHeight), wrapFlags, sampleLine,
             sampleLineFont(), Theme::dim);
    paintFocusRing(painter, face, cardRadius);
}

WrappedNote::WrappedNote(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height-for-width flag is set on a copy of the policy just set, and the copy is applied
    // so that layouts ask heightForWidth.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
}

int WrappedNote::heightForWidth(int width) const {
    // The wrapped text's measured height at this width, rounded up to whole pixels.
    return static_cast<int>(std::ceil(textSize(text_, noteFont(), wrapFlags, width).height()));
}

// Prefers 260 pixels of width, with the height the text needs at that width.
QSize WrappedNote::sizeHint() const { return {260, heightForWidth(260)}; }

void WrappedNote::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The same font and flags as heightForWidth, so the text fills the height it was given.
    drawText(painter, QRectF(rect()), wrapFlags, text_, noteFont(), Theme::dim);
}

} // namespace vi::ui
