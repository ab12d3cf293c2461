/*
 * Lays out, paints and handles input for a three-by-three grid of placement cells, each tied by
 * index to a code in positions and a glyph in icons. setSelected stores the code and finds its
 * index by lookup; an unknown code leaves no cell selected. Clicks and keys do not change the
 * selection themselves: they emit picked() with a code, and the selection changes only when
 * setSelected is called. cellRect gives the geometry for both painting and hit-testing, so the two
 * always agree.
 */
#include "VavodIdiriz/DesignSystem/PositionGrid.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double cellRadius = 10;
constexpr double positionGlyphSize = 12;
constexpr double centreDotSize = 6;
constexpr int centreIndex = 4;

// Spoken names for the accessible description, in the same row-major order as positions; index
// must be 0 to 8.
const char* placeName(int index) {
    static constexpr std::array<const char*, 9> names{"Top left",    "Top centre",    "Top right",
                                                      "Middle left", "Centre",        "Middle right",
                                                      "Bottom left", "Bottom centre", "Bottom right"};
    return names[static_cast<std::size_t>(index)];
}

} // namespace

PositionGrid::PositionGrid(QWidget* parent) : PaintedControl(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Position"));
}

void PositionGrid::setSelected(const QString& code) {
    selected_ = code;
    const int index = selectedIndex();
    // An unknown code clears the description rather than keeping the previous cell's name.
    setAccessibleDescription(index >= 0 ? QString::fromLatin1(placeName(index)) : QString());
    update();
}

int PositionGrid::selectedIndex() const {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (selected_ == QLatin1String(positions[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QRectF PositionGrid::cellRect(int index) const {
    // Columns share the width left after the two gaps but never drop below leastColumn; at width
    // 240 each is (240 − 12) / 3 = 76.
    const double column = std::max(leastColumn, (width() - 2 * spacing) / 3);
    const double used = 3 * column + 2 * spacing;
    // When the columns are held at the minimum, the grid is wider than the widget and left goes
    // negative. At width 30, used is 42 and left is −6, which centres the overflow on both sides.
    const double left = (width() - used) / 2;
    const int row = index / 3;
    const int col = index % 3;
    // Rows never stretch: each is cellHeight tall, so row 2 starts at 2 × (36 + 6) = 84.
    return {left + col * (column + spacing), row * (cellHeight + spacing), column, cellHeight};
}

QSize PositionGrid::sizeHint() const { return {240, static_cast<int>(3 * cellHeight + 2 * spacing)}; }

QSize PositionGrid::minimumSizeHint() const {
    return {static_cast<int>(3 * leastColumn + 2 * spacing), static_cast<int>(3 * cellHeight + 2 * spacing)};
}

void PositionGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Read before the base handler runs, since that handler may clear the pressed state.
    const bool wasPressed = isPressed();
    PaintedControl::mouseReleaseEvent(event);
    if (!wasPressed || event->button() != Qt::LeftButton) {
        return;
    }
    // The gaps between cells belong to no cell, so a release there picks nothing.
    for (int i = 0; i < 9; ++i) {
        if (cellRect(i).contains(event->position())) {
            emit picked(QLatin1String(positions[static_cast<std::size_t>(i)]));
            return;
        }
    }
}

void PositionGrid::keyPressEvent(QKeyEvent* event) {
    const int index = selectedIndex();
    // With no selection, the arrows move from the centre cell, so Left picks Middle left (index
    // 3).
    const int row = index < 0 ? 1 : index / 3;
    const int col = index < 0 ? 1 : index % 3;
    int next = -1;
    switch (event->key()) {
    // Moves clamp at the edges rather than wrap, so Left in the first column picks the same cell
    // again.
    case Qt::Key_Left: next = row * 3 + std::max(0, col - 1); break;
    case Qt::Key_Right: next = row * 3 + std::min(2, col + 1); break;
    case Qt::Key_Up: next = std::max(0, row - 1) * 3 + col; break;
    case Qt::Key_Down: next = std::min(2, row + 1) * 3 + col; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: next = index < 0 ? centreIndex : index; break;
    // Other keys go to the base handler, so a parent can still receive them.
    default: QWidget::keyPressEvent(event); return;
    }
    emit picked(QLatin1String(positions[static_cast<std::size_t>(next)]));
    event->accept();
}

void PositionGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int chosen = selectedIndex();
    for (int i = 0; i < 9; ++i) {
        const QRectF cell = cellRect(i);
        const bool on = i == chosen;
        fillContinuous(painter, cell, cellRadius, (on ? Theme::accentFaint : Theme::panel).resolved());
        if (on) {
            strokeInside(painter, cell, cellRadius, Theme::blue.resolved(), 1.5);
        } else {
            strokeInside(painter, cell, cellRadius, Theme::line.resolved(), 1);
        }
        // The centre cell's dot is drawn smaller than the arrows.
        const double glyph = i == centreIndex ? centreDotSize : positionGlyphSize;
        const QRectF glyphRect(cell.center().x() - glyph / 2, cell.center().y() - glyph / 2, glyph, glyph);
        drawIcon(painter, QLatin1String(icons[static_cast<std::size_t>(i)]), glyphRect, on ? Theme::text : Theme::dim, 1.0,
                 Weight::Semibold);
        // With no selection, the focus ring goes to the centre, the cell that Space or Enter would
        // pick.
        if (on || (chosen < 0 && i == centreIndex)) {
            paintFocusRing(painter, cell, cellRadius);
        }
    }
}

} // namespace vi::ui
