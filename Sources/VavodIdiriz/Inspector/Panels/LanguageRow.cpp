/*
 * Paints a row with the title "Language", the current label aligned to the right, and a chevron.
 * PaintedControl's activate, triggered by a click, Space or Enter, builds a new menu each time, as
 * wide as the row and placed beneath it. Each item emits chosen with its code. menu_ tracks the
 * open menu and is cleared when it hides, which blocks a second menu from opening.
 */
#include "VavodIdiriz/Inspector/Panels/LanguageRow.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QMenu>
#include <QPainter>

namespace vi::ui {

namespace {

constexpr double languageRowCornerRadius = 12;
constexpr double languageRowSidePadding = 14;
constexpr double chevronSide = 9;
constexpr double chevronGap = 6;

QFont languageRowTitleFont() { return Theme::font(13, Weight::Semibold); }
QFont choiceFont() { return Theme::font(12.5, Weight::Medium); }

} // namespace

LanguageRow::LanguageRow(std::vector<Choice> choices, QWidget* parent) : PaintedControl(parent), choices_(std::move(choices)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Language"));
}

void LanguageRow::setCurrent(const QString& label) {
    // Setting the same label again does nothing: no repaint and no change to the accessible
    // description.
    if (label == current_) return;
    current_ = label;
    setAccessibleDescription(label);
    update();
}

QSize LanguageRow::sizeHint() const { return {240, height}; }

QSize LanguageRow::minimumSizeHint() const { return {120, height}; }

// A menu made for each opening, under the row and as wide as it; the arrows move through it.
void LanguageRow::activate() {
    // While a menu is open, activating the row again is ignored.
    if (menu_ != nullptr) return;
    auto* menu = new QMenu(this);
    // Qt deletes the menu after it closes. menu_ has already been cleared by aboutToHide, so it
    // never points at a deleted menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(width());
    for (const auto& [code, label] : choices_) {
        QAction* action = menu->addAction(label);
        // The code is copied into the lambda, so chosen carries the code and never the visible
        // label.
        connect(action, &QAction::triggered, this, [this, code = code] { emit chosen(code); });
    }
    menu_ = menu;
    connect(menu, &QMenu::aboutToHide, this, [this] { menu_ = nullptr; });
    // The row's bottom-left corner, 44 px down, is mapped to screen coordinates, so the menu opens
    // just below the row.
    menu->popup(mapToGlobal(QPoint(0, height)));
    // The first item is made active so the arrow keys and Enter work straight away. With no
    // choices this step is skipped.
    if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().front());
}

void LanguageRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = rect();
    fillContinuous(painter, face, languageRowCornerRadius, Theme::panel.resolved());
    strokeInside(painter, face, languageRowCornerRadius, Theme::line.resolved(), 1);
    const QRectF inner = face.adjusted(languageRowSidePadding, 0, -languageRowSidePadding, 0);
    const QRectF chevron(inner.right() - chevronSide, inner.center().y() - chevronSide / 2, chevronSide, chevronSide);
    drawIcon(painter, QStringLiteral("chevron.up.chevron.down"), chevron, Theme::faint, 1.0, Weight::Bold);
    // The title box is the measured width plus one pixel.
    const double titleWidth = textSize(QStringLiteral("Language"), languageRowTitleFont()).width() + 1;
    drawText(painter, QRectF(inner.left(), 0, titleWidth, face.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Language"),
             languageRowTitleFont(), Theme::text);
    // The label box runs from 6 px after the title to 6 px before the chevron. For example, in a
    // 240 px row the chevron starts at 217, so a right-aligned label ends at 211.
    const QRectF choice(inner.left() + titleWidth + chevronGap, 0, chevron.left() - chevronGap - inner.left() - titleWidth - chevronGap,
                        face.height());
    drawText(painter, choice, Qt::AlignRight | Qt::AlignVCenter, current_, choiceFont(), Theme::dim);
    paintFocusRing(painter, face, languageRowCornerRadius);
}

} // namespace vi::ui
