/*
 * A painted, wrapped text whose height follows its width. heightForWidth measures the text wrapped
 * at a given width. sizeHint takes the text's one-line width, capped at 320, so long text asks to
 * wrap there. setText relayouts only when the text changes.
 */
#include "VavodIdiriz/DesignSystem/TextBlock.h"

#include "VavodIdiriz/Theme/TextPainter.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr int textBlockPreferredWidth = 320;
constexpr int smallestWidth = 40;

} // namespace

TextBlock::TextBlock(std::function<QFont()> font, const ThemeColor& color, QWidget* parent)
    : QWidget(parent), font_(std::move(font)), color_(color) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TextBlock::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

int TextBlock::heightForWidth(int width) const {
    // The width is floored at 1, and the height is rounded up so the last line is not clipped.
    return static_cast<int>(std::ceil(textSize(text_, font_(), Qt::TextWordWrap, std::max(1, width)).height()));
}

QSize TextBlock::sizeHint() const {
    // For example, text 120 px wide on one line asks for 120, while text 500 px wide asks for 320
    // and its wrapped height.
    const int width = std::min(textBlockPreferredWidth, static_cast<int>(std::ceil(textSize(text_, font_()).width())));
    return {width, heightForWidth(width)};
}

// The narrowest width, with the tallest wrap the text gets at that width.
QSize TextBlock::minimumSizeHint() const { return {smallestWidth, heightForWidth(smallestWidth)}; }

void TextBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Measuring and painting both call font_(), so the wrap they compute agrees.
    drawText(painter, QRectF(rect()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_, font_(), color_);
}

} // namespace vi::ui
