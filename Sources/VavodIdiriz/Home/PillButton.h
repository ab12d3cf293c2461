#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Theme/ThemeColor.h"

namespace vi::ui {

class Overhang;

// A button drawn as a filled capsule in the caller's colour with a white semibold label and a
// glow of the same colour. Pressed, the fill thins at once.
class PillButton : public PaintedControl {
    Q_OBJECT

public:
    PillButton(const QString& label, const ThemeColor& color, QWidget* parent = nullptr);

    QString label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The fill's and the glow's opacity of the colour now.
    double fillOpacity() const;
    static double glowOpacity();

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    ThemeColor color_;
    Overhang* glow_;
};

} // namespace vi::ui
