/*
 * Draws a section heading as upper-cased, tracked bold 10.5-point text in the faint colour,
 * left-aligned and vertically centred. The size hint measures the upper-cased string, because
 * capitals and tracking make it wider.
 */
#include "VavodIdiriz/DesignSystem/SectionLabel.h"

#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

namespace vi::ui {

namespace {

constexpr double fontSize = 10.5;
constexpr double tracking = 1.2;

QFont sectionLabelFont() { return Theme::tracked(Theme::font(fontSize, Weight::Bold), tracking); }

} // namespace

SectionLabel::SectionLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SectionLabel::sizeHint() const { return textSize(text_.toUpper(), sectionLabelFont()).toSize(); }

// Width 0 lets the label be squeezed, while the height stays that of one line.
QSize SectionLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SectionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawText(painter, rect(), Qt::AlignLeft | Qt::AlignVCenter, text_.toUpper(), sectionLabelFont(), Theme::faint);
}

} // namespace vi::ui
