#pragma once

#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QWidget>

class QBoxLayout;

namespace vi::ui {

// Holds a region of the editor (inspector, timeline, transport) at its size until the view
// that belongs there is set: it shows the region's ground colour, or nothing where the ground
// behind it shows through.
class SlotPlaceholder : public QWidget {
public:
    // `ground` null: see-through.
    explicit SlotPlaceholder(const ThemeColor* ground, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeColor* ground_;
};

// Puts `next` in `layout` where `previous` is (same stretch and place) and deletes `previous`.
void replaceSlot(QBoxLayout& layout, QWidget* previous, QWidget* next);

} // namespace vi::ui
