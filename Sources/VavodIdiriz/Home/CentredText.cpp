#include "VavodIdiriz/Home/CentredText.h"

#include "VavodIdiriz/Theme/TextPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr int wrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

CentredText::CentredText(QString text, QFont font, const ThemeColor& color, double maxWidth, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(std::move(font)), color_(color), maxWidth_(maxWidth) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (maxWidth_ > 0) setMaximumWidth(static_cast<int>(maxWidth_));
    setAccessibleName(text_);
}

void CentredText::setText(QString text) {
    text_ = std::move(text);
    setAccessibleName(text_);
    updateGeometry();
    update();
}

int CentredText::heightForWidth(int width) const {
    // A layout that aligns the block asks with the width it has, not the narrower one the block
    // takes, so the block answers for the width it will really wrap to.
    const double wraps = maxWidth_ > 0 ? std::min<double>(width, maxWidth_) : width;
    return static_cast<int>(std::ceil(textSize(text_, font_, wrapFlags, wraps).height()));
}

QSize CentredText::sizeHint() const {
    const double whole = std::ceil(textSize(text_, font_).width()) + 1;
    const int width = static_cast<int>(maxWidth_ > 0 ? std::min(whole, maxWidth_) : whole);
    return {width, heightForWidth(width)};
}

QSize CentredText::minimumSizeHint() const {
    // Narrower than this, a headline would break inside its words.
    constexpr int narrowest = 120;
    const int width = std::min(narrowest, sizeHint().width());
    return {width, heightForWidth(width)};
}

void CentredText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawText(painter, QRectF(rect()), wrapFlags, text_, font_, color_);
}

} // namespace vi::ui
