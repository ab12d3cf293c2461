/*
 * Wraps any content widget in a selectable card. The content is reparented, stretched over the
 * whole tile and made transparent to mouse events, so each click reaches the tile.
 * applyForeground() recomputes the content's text colours whenever the on state, hover or palette
 * changes. An Overhang stacked below the tile paints a blue glow around the border while the tile
 * is on, and paintEvent asks it to repaint.
 */
#include "VavodIdiriz/DesignSystem/Tile.h"

#include "VavodIdiriz/DesignSystem/Overhang.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QEvent>
#include <QPainter>

namespace vi::ui {

namespace {

constexpr double tileCornerRadius = 12;
constexpr double glowOpacity = 0.25;
constexpr double glowRadius = 6;
// The on border's width, also handed to the glow so the glow follows the same line.
constexpr double onBorder = 1.5;

Shadow glow() {
    QColor color = Theme::blue.resolved();
    color.setAlphaF(static_cast<float>(glowOpacity));
    // With no offset, the glow spreads evenly on every side.
    return {color, glowRadius, {}};
}

} // namespace

Tile::Tile(int height, QWidget* content, QWidget* parent) : PaintedControl(parent), height_(height), content_(content) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    if (content_ != nullptr) {
        content_->setParent(this);
        // Presses pass through the content to the tile.
        content_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Takes the content's accessible name only when the tile has none.
        if (accessibleName().isEmpty()) {
            setAccessibleName(content_->accessibleName());
        }
    }
    // The Overhang gets margins sized to the glow, so the glow drawn outside the tile has room.
    glow_ = new Overhang(this, shadowMargins(glow()), Overhang::Stacking::BelowOwner,
                         [this](QPainter& painter) {
                             if (on_) {
                                 // The fill is nearly clear, so the glow comes from the border.
                                 drawBorderShadow(painter, QRectF(rect()), tileCornerRadius, onBorder, glow());
                             }
                         });
    applyForeground();
}

void Tile::setOn(bool on) {
    if (on != on_) {
        on_ = on;
        applyForeground();
        update();
    }
}

QSize Tile::sizeHint() const {
    const QSize content = content_ != nullptr ? content_->sizeHint() : QSize();
    // The content's width plus 16, at least 48. For example, content 20 wide gives 48 and content
    // 100 wide gives 116.
    return {std::max(content.width() + 16, 48), height_};
}

QSize Tile::minimumSizeHint() const { return {24, height_}; }

void Tile::hoverChanged() {
    applyForeground();
    update();
}

void Tile::applyForeground() {
    if (content_ == nullptr) {
        return;
    }
    QPalette palette = content_->palette();
    // Primary text when on or hovered, secondary otherwise. Both the WindowText and Text roles get
    // it.
    const QColor foreground = (on_ || isHovered() ? Theme::text : Theme::dim).resolved();
    palette.setColor(QPalette::WindowText, foreground);
    palette.setColor(QPalette::Text, foreground);
    content_->setPalette(palette);
    content_->update();
}

bool Tile::event(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        // The base handling runs first, then the content's foreground is set again from the theme.
        const bool handled = PaintedControl::event(event);
        applyForeground();
        return handled;
    }
    return PaintedControl::event(event);
}

void Tile::resizeEvent(QResizeEvent* event) {
    if (content_ != nullptr) {
        // The content always covers the whole tile.
        content_->setGeometry(rect());
    }
    PaintedControl::resizeEvent(event);
}

void Tile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glow's owner repaints with 1 when on and 0 when off.
    glow_->repaintFor(on_ ? 1 : 0);
    const QRectF face = rect();
    // The on fill is the faint accent, and the border carries the emphasis.
    fillContinuous(painter, face, tileCornerRadius, (on_ ? Theme::accentFaint : Theme::panel).resolved());
    if (on_) {
        strokeInside(painter, face, tileCornerRadius, Theme::blue.resolved(), onBorder);
    } else {
        strokeInside(painter, face, tileCornerRadius, (isHovered() ? Theme::line2 : Theme::line).resolved(), 1);
    }
    paintFocusRing(painter, face, tileCornerRadius);
}

} // namespace vi::ui
