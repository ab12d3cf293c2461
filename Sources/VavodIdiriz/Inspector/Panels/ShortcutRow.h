#pragma once

#include <QWidget>

namespace vi::ui {

// Tells the global key that starts and stops a recording from anywhere; it has no action.
class ShortcutRow : public QWidget {
public:
    static constexpr int rowHeight = 44;

    explicit ShortcutRow(QWidget* parent = nullptr);

    static QString title();
    static QString keys();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vi::ui
