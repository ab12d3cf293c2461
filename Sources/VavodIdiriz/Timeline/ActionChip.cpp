/*
 * Measures and paints a pill face of icon, label and an optional key hint, and provides two
 * painted controls on PaintedControl: ActionChip, whose activation runs its action or pops up its
 * menu, and IconButton, a square icon button. Both fix their size at construction, the chip from
 * the face's measured width and the button from its side, so each width reflects the fonts in
 * effect when it is built.
 */
#include "VavodIdiriz/Timeline/ActionChip.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QMenu>
#include <QPainter>

#include <cmath>

namespace vi::ui::timeline {

namespace {

QFont labelFont() { return Theme::font(12, Weight::Semibold); }
QFont keyFont() { return Theme::mono(10, Weight::Semibold); }

constexpr double closeGlyph = 12;
constexpr double closeRadius = 8;
constexpr double disabledOpacity = 0.5;

} // namespace

double ActionChipLabel::width() const {
    // Two side pads, the icon, a gap and the label; a key hint adds another gap and its width, and
    // the sum is rounded up to whole pixels.
    double w = 2 * sidePad + iconSide + spacing + textSize(label, labelFont()).width();
    if (key) w += spacing + textSize(*key, keyFont()).width();
    return std::ceil(w);
}

void ActionChipLabel::paint(QPainter& painter, const QRectF& rect) const {
    // The face keeps its own width at the left of `rect` and is centred vertically, whatever the
    // widget's height.
    const QRectF face(rect.left(), rect.center().y() - height / 2, width(), height);
    // A plain button: pressing does not restyle it.
    fillContinuous(painter, face, height / 2, Theme::panel.resolved());
    strokeInside(painter, face, height / 2, Theme::line.resolved(), 1);
    double x = face.left() + sidePad;
    drawIcon(painter, icon, QRectF(x, face.center().y() - iconSide / 2, iconSide, iconSide), Theme::text, 1.0,
             Weight::Semibold);
    x += iconSide + spacing;
    const double labelW = textSize(label, labelFont()).width();
    // One pixel wider than the measured label, so drawText does not elide it.
    drawText(painter, QRectF(x, face.top(), labelW + 1, height), Qt::AlignLeft | Qt::AlignVCenter, label, labelFont(),
             Theme::text);
    if (key) {
        x += labelW + spacing;
        drawText(painter, QRectF(x, face.top(), textSize(*key, keyFont()).width() + 1, height),
                 Qt::AlignLeft | Qt::AlignVCenter, *key, keyFont(), Theme::faint);
    }
}

ActionChip::ActionChip(ActionChipLabel face, std::function<void()> action, QWidget* parent)
    : PaintedControl(parent), face_(std::move(face)), action_(std::move(action)) {
    setAccessibleName(face_.label);
    setFixedSize(sizeHint());
}

// The empty action leaves activate() to open the menu; reparenting with the menu's own window
// flags keeps it a popup while the chip owns it and deletes it with itself.
ActionChip::ActionChip(ActionChipLabel face, QMenu* menu, QWidget* parent) : ActionChip(std::move(face), std::function<void()>(), parent) {
    menu_ = menu;
    menu_->setParent(this, menu_->windowFlags());
}

QSize ActionChip::sizeHint() const { return {int(face_.width()), int(ActionChipLabel::height)}; }

void ActionChip::activate() {
    if (menu_) {
        // The menu opens 4 px below the chip's bottom-left corner.
        menu_->popup(mapToGlobal(QPoint(0, height() + 4)));
        return;
    }
    // A chip with neither a menu nor an action does nothing.
    if (action_) action_();
}

void ActionChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    face_.paint(painter, rect());
    // The ring uses the face's radius of half the height, so it follows the pill.
    if (showsFocusRing()) paintFocusRing(painter, QRectF(rect()), ActionChipLabel::height / 2);
}

IconButton::IconButton(QString icon, QString help, std::function<void()> action, QWidget* parent)
    : PaintedControl(parent), icon_(std::move(icon)), action_(std::move(action)) {
    setFixedSize(int(side), int(side));
    setToolTip(help);
    setAccessibleName(help);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0, 0, side, side);
    // While pressed the face takes the hover colour.
    fillContinuous(painter, face, closeRadius, isPressed() ? Theme::hover.resolved() : Theme::panel.resolved());
    const QRectF glyph(side / 2 - closeGlyph / 2, side / 2 - closeGlyph / 2, closeGlyph, closeGlyph);
    if (isEnabled()) {
        drawIcon(painter, icon_, glyph, Theme::text, 1.0, Weight::Semibold);
    } else {
        // A disabled button draws its glyph faint at this file's 0.5 opacity.
        drawIcon(painter, icon_, glyph, Theme::faint, disabledOpacity, Weight::Semibold);
    }
    if (showsFocusRing()) paintFocusRing(painter, face, closeRadius);
}

} // namespace vi::ui::timeline
