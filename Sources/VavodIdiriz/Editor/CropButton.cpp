/*
 * Paints the format bar's Crop button as a crop icon followed by its label, and emits clicked when
 * activated. The size comes from the label's measured width, and the button takes no keyboard
 * focus.
 */
#include "VavodIdiriz/Editor/CropButton.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

QFont cropLabelFont() { return Theme::font(CropButton::labelSize, Weight::Semibold); }
const QString cropLabel = QStringLiteral("Crop");

} // namespace

CropButton::CropButton(QWidget* parent) : PaintedControl(parent) {
    setObjectName(QStringLiteral("crop"));
    setToolTip(QStringLiteral("Crop the recording (Frame panel)"));
    setAccessibleName(cropLabel);
    setFocusPolicy(Qt::NoFocus);
    // The size is fixed once from sizeHint: 10 + 13 + 6 + label width + 10, that is 39 plus the
    // text.
    setFixedSize(sizeHint());
}

QSize CropButton::sizeHint() const {
    const double width = margin + iconSide + gap + textSize(cropLabel, cropLabelFont()).width() + margin;
    return {int(std::ceil(width)), int(height)};
}

void CropButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A plain button: the press dims it a little, nothing else moves.
    const double opacity = isPressed() ? 0.7 : 1.0;
    // The icon is centred vertically: (32 − 13) / 2 gives a top of 9.5.
    drawIcon(painter, QStringLiteral("crop"), QRectF(margin, (height - iconSide) / 2, iconSide, iconSide), Theme::dim,
             opacity, Weight::Semibold);
    // The label starts at x 29 and takes the rest of the width, centred vertically.
    drawText(painter, QRectF(margin + iconSide + gap, 0, width() - margin - iconSide - gap, height),
             Qt::AlignLeft | Qt::AlignVCenter, cropLabel, cropLabelFont(), Theme::dim, opacity);
}

} // namespace vi::ui
