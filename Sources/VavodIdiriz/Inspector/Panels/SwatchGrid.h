#pragma once

#include <QGridLayout>

namespace vi::ui {

// The inspector's grid of tiles: four equal columns at least 10 wide, 8 apart, rows 8 apart.
class SwatchGrid : public QGridLayout {
public:
    static constexpr int columns = 4;
    static constexpr int spacing = 8;
    static constexpr int minimumColumn = 10;

    SwatchGrid();
    // Puts the next widget in reading order.
    void append(QWidget* widget);

private:
    int count_ = 0;
};

} // namespace vi::ui
