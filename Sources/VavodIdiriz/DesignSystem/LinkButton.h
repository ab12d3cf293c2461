#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Theme/ThemeColor.h"

namespace vi::ui {

// A plain button of a symbol and a text in one colour, with no fill of its own: a panel's
// secondary action ("Remove zoom", "Play in real time"). Pressed, it dims.
class LinkButton : public PaintedControl {
    Q_OBJECT

public:
    LinkButton(const QString& icon, const QString& text, const ThemeColor& color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString text_;
    ThemeColor color_;
};

} // namespace vi::ui
