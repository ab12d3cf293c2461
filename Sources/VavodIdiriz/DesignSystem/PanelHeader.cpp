/*
 * A panel header that draws an upper-cased, tracked title above a monospaced detail line, with a
 * close ToolButton on the right. The two lines are centred together vertically in the room left of
 * the button. Changing either text updates the size hint and repaints. The close callback runs
 * when the button is clicked.
 */
#include "VavodIdiriz/DesignSystem/PanelHeader.h"

#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double lineGap = 3;
// The room kept between the texts and the close button.
constexpr double buttonGap = 8;

// Small bold capitals with extra letter spacing.
QFont headerTitleFont() { return Theme::tracked(Theme::font(11, Weight::Bold), 1.3); }
QFont detailFont() { return Theme::mono(12, Weight::Semibold); }

// The stacked height of the title and the detail, with the gap between them.
double textsHeight(const QString& title, const QString& detail) {
    return textSize(title, headerTitleFont()).height() + lineGap + textSize(detail, detailFont()).height();
}

} // namespace

PanelHeader::PanelHeader(const QString& title, const QString& detail, std::function<void()> close, QWidget* parent)
    : QWidget(parent), title_(title.toUpper()), detail_(detail),
      close_(new ToolButton(QStringLiteral("xmark"), QStringLiteral("Done (Esc)"), closeSide, Weight::Bold, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title_);
    connect(close_, &ToolButton::clicked, this, [close = std::move(close)] {
        // An empty close function is allowed: clicking then does nothing.
        if (close) close();
    });
}

void PanelHeader::setTitle(const QString& title) {
    // The comparison is made after upper-casing, so going from "Zoom" to "ZOOM" causes no repaint.
    const QString shown = title.toUpper();
    if (shown != title_) {
        title_ = shown;
        setAccessibleName(title_);
        // The size hint depends on the texts, so the layout is told to ask again.
        updateGeometry();
        update();
    }
}

void PanelHeader::setDetail(const QString& detail) {
    if (detail != detail_) {
        detail_ = detail;
        updateGeometry();
        update();
    }
}

QSize PanelHeader::sizeHint() const {
    const double texts = std::max(textSize(title_, headerTitleFont()).width(), textSize(detail_, detailFont()).width());
    // Width is the wider of the two lines, plus 8 for the gap, plus closeSide. Height is the
    // taller of the text block and the button.
    return {static_cast<int>(std::ceil(texts + buttonGap + closeSide)),
            static_cast<int>(std::ceil(std::max(textsHeight(title_, detail_), closeSide)))};
}

// Only the button's width is kept, so a narrow header clips its texts, as drawText is given the
// width that is left.
QSize PanelHeader::minimumSizeHint() const { return {static_cast<int>(closeSide), sizeHint().height()}; }

void PanelHeader::resizeEvent(QResizeEvent* event) {
    const int side = static_cast<int>(closeSide);
    // The button sits at the right edge, centred vertically.
    close_->setGeometry(width() - side, (height() - side) / 2, side, side);
    QWidget::resizeEvent(event);
}

void PanelHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Clamped at zero, so a header narrower than the button and gap never gets a negative text
    // width.
    const double textWidth = std::max(0.0, width() - closeSide - buttonGap);
    const double titleHeight = textSize(title_, headerTitleFont()).height();
    const double detailHeight = textSize(detail_, detailFont()).height();
    // For a height of 40 with a title 14 high and a detail 16 high, top = (40 − 33) / 2 = 3.5.
    const double top = (height() - (titleHeight + lineGap + detailHeight)) / 2;
    drawText(painter, QRectF(0, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title_, headerTitleFont(),
             Theme::faint);
    drawText(painter, QRectF(0, top + titleHeight + lineGap, textWidth, detailHeight), Qt::AlignLeft | Qt::AlignVCenter,
             detail_, detailFont(), Theme::text);
}

} // namespace vi::ui
