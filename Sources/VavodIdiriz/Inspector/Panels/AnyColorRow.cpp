/*
 * Paints a rounded row with the "Any color" label and a swatch of color_. On activation it opens
 * one non-native QColorDialog, parented to the window. Every valid colour the dialog passes
 * through is sent out as colorPicked. color_ itself changes only through setColor, so the swatch
 * shows what the caller applied.
 */
#include "VavodIdiriz/Inspector/Panels/AnyColorRow.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QColorDialog>
#include <QPainter>

namespace vi::ui {

namespace {

constexpr double anyColorRowCornerRadius = 12;
constexpr double anyColorRowSidePadding = 14;
constexpr double wellSize = 24;
constexpr double wellRadius = 7;

} // namespace

AnyColorRow::AnyColorRow(QWidget* parent)
    : PaintedControl(parent), color_(QColor::fromRgbF(fallbackRed, fallbackGreen, fallbackBlue)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    setAccessibleName(QStringLiteral("Any color"));
    setCursor(Qt::PointingHandCursor);
}

// The dialog belongs to the window, not the row: it closes with the row, though.
AnyColorRow::~AnyColorRow() {
    // dialog_ is a QPointer, so after a closed dialog deletes itself this reads null and nothing
    // is deleted again.
    if (dialog_ != nullptr) {
        dialog_->deleteLater();
    }
}

void AnyColorRow::setColor(const QColor& color) {
    // An equal colour skips the repaint, so the caller can hand back each picked colour without
    // redrawing needlessly.
    if (color != color_) {
        color_ = color;
        update();
    }
}

QSize AnyColorRow::sizeHint() const { return {240, height}; }

QSize AnyColorRow::minimumSizeHint() const { return {80, height}; }

void AnyColorRow::activate() {
    // An open dialog is reused. A closed one has deleted itself because of WA_DeleteOnClose, which
    // clears the pointer, so a new dialog starts from the current colour.
    if (dialog_ == nullptr) {
        dialog_ = new QColorDialog(color_, window());
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
        // Qt's own dialog, which the tests drive; no opacity, as solid colours have none.
        dialog_->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
        dialog_->setWindowTitle(QStringLiteral("Any color"));
        connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
            // Invalid colours are dropped, so colorPicked only ever carries a valid colour.
            if (color.isValid()) {
                emit colorPicked(color);
            }
        });
    }
    // raise and activateWindow bring a dialog that is already open back in front of the window.
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void AnyColorRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    fillContinuous(painter, bounds, anyColorRowCornerRadius, Theme::panel.resolved());
    strokeInside(painter, bounds, anyColorRowCornerRadius, (isHovered() ? Theme::line2 : Theme::line).resolved(), 1);
    const QRectF inner = bounds.adjusted(anyColorRowSidePadding, 0, -anyColorRowSidePadding, 0);
    // The well is square, flush with the right edge of the padded area, and vertically centred.
    const QRectF well(inner.right() - wellSize, bounds.center().y() - wellSize / 2, wellSize, wellSize);
    // The label's width leaves room for the well plus one more padding, so text stops short of the
    // swatch.
    drawText(painter, QRectF(inner.left(), inner.top(), inner.width() - wellSize - anyColorRowSidePadding, inner.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Any color"), Theme::font(13, Weight::Semibold),
             Theme::text);
    fillContinuous(painter, well, wellRadius, color_);
    strokeInside(painter, well, wellRadius, Theme::line2.resolved(), 1);
    paintFocusRing(painter, bounds, anyColorRowCornerRadius);
}

} // namespace vi::ui
