#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QColor>
#include <QColorDialog>
#include <QPointer>


namespace vi::ui {

// "Any color": a row showing the solid colour in use that opens a colour dialog (no opacity)
// beside the window. Every colour the dialog moves through is asked for with colorPicked(),
// so a drag in the dialog shows at once; the caller hands the colour shown back with
// setColor().
class AnyColorRow : public PaintedControl {
    Q_OBJECT

public:
    static constexpr int height = 44;
    // Shown when there is no solid colour or it cannot be read: a near-black blue.
    static constexpr double fallbackRed = 0.05;
    static constexpr double fallbackGreen = 0.05;
    static constexpr double fallbackBlue = 0.09;

    explicit AnyColorRow(QWidget* parent = nullptr);
    ~AnyColorRow() override;

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    // The dialog while it is open, or null.
    QColorDialog* dialog() const { return dialog_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void colorPicked(const QColor& color);

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QPointer<QColorDialog> dialog_;
};

} // namespace vi::ui
