#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Theme/ThemeColor.h"

#include <functional>

namespace vi::ui {

// A count in one colour beside the Export button: "3 exported" behind a check, which opens its
// menu, or "1 failed", a plain label.
class ExportStatus : public PaintedControl {
public:
    ExportStatus(QString icon, const ThemeColor& color, bool clickable, QWidget* parent = nullptr);

    // What a click does (clickable ones only).
    std::function<void()> action;

    QString text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    ThemeColor color_;
    bool clickable_;
    QString text_;
};

} // namespace vi::ui
