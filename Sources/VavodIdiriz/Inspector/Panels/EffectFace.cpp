/*
 * Draws a click-effect tile's face: a centred icon over its label. Its colour is chosen from the
 * palette the tile sets. sizeHint and paintEvent measure the label with the same font, so the
 * painted stack fits the hinted size.
 */
#include "VavodIdiriz/Inspector/Panels/EffectFace.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

QFont labelFont() { return Theme::font(EffectFace::labelSize, Weight::Semibold); }

} // namespace

EffectFace::EffectFace(const QString& icon, const QString& label, QWidget* parent)
    : QWidget(parent), icon_(icon), label_(label) {
    setAccessibleName(label);
}

// Width is the wider of the label and the symbol. Height stacks symbol, gap and label, rounded up:
// a label 14 tall gives 16 + 5 + 14 = 35.
QSize EffectFace::sizeHint() const {
    const QSizeF text = textSize(label_, labelFont());
    return {static_cast<int>(std::ceil(std::max(text.width(), symbolSize))),
            static_cast<int>(std::ceil(symbolSize + gap + text.height()))};
}

void EffectFace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile says which of its two colours is in effect through the palette.
    const bool primary = palette().color(QPalette::WindowText) == Theme::text.resolved();
    const ThemeColor& color = primary ? Theme::text : Theme::dim;
    const QSizeF text = textSize(label_, labelFont());
    // Centres the whole stack vertically; top goes negative when the widget is shorter than the
    // stack.
    const double top = (height() - (symbolSize + gap + text.height())) / 2;
    drawIcon(painter, icon_, QRectF((width() - symbolSize) / 2, top, symbolSize, symbolSize), color);
    drawText(painter, QRectF(0, top + symbolSize + gap, width(), text.height()), Qt::AlignHCenter | Qt::AlignTop,
             label_, labelFont(), color);
}

} // namespace vi::ui
