#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

class Tween;

// A square icon button with a tooltip and a hover highlight (title bar, transport, panel
// headers). Disabled, it shows a faint glyph at half opacity and never a hover fill.
class ToolButton : public PaintedControl {
    Q_OBJECT

public:
    static constexpr double glyphPerSide = 0.46;
    static constexpr double cornerPerSide = 0.28;
    static constexpr double hoverFadeSeconds = 0.1;

    ToolButton(const QString& icon, const QString& help, double side = 32, QWidget* parent = nullptr);

    QString icon() const { return icon_; }
    QSize sizeHint() const override;
    // How strongly the hover fill shows now (0...1).
    double hoverFill() const;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void hoverChanged() override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    double side_;
    Tween* hover_;
};

} // namespace vi::ui
