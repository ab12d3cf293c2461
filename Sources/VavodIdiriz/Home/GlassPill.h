#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Theme/ThemeColor.h"

namespace vi::ui {

// A glass chip that acts: a symbol and a one-line text on the panel look, 36 high, optionally
// followed by a small chevron that says it opens a menu. The caller sets what it shows.
class GlassPill : public PaintedControl {
    Q_OBJECT

public:
    struct Look {
        QString icon{};
        const ThemeColor* iconColor = nullptr; // the text's colour when not set
        QString text{};
        const ThemeColor* textColor = nullptr;
        bool chevron = false;
        double spacing = 7;
        double maxTextWidth = 0; // 0: the text's whole width; longer texts are cut with an ellipsis
    };

    explicit GlassPill(Look look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void setLook(Look look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void paintEvent(QPaintEvent* event) override;

private:
    double textWidth() const;

    Look look_;
};

} // namespace vi::ui
