#pragma once

#include <QWidget>

namespace vi::ui {

// The recessed card the crop editor sits in: a panel fill in a rounded shape with a hairline
// border, 4 points around its content. Its height follows the content's height for its width.
class CropWell : public QWidget {
public:
    static constexpr int inset = 4;
    static constexpr double cornerRadius = 12;

    explicit CropWell(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vi::ui
