#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

class Overhang;
class Tween;

// The filled primary button (export, generate captions): a white bold label on the accent,
// as wide as its label plus 16 on each side, with a soft accent shadow beneath. Disabled, the
// fill drops to 45 % and the shadow goes. Pressing shrinks and darkens it a little.
class AccentButton : public PaintedControl {
    Q_OBJECT

public:
    AccentButton(const QString& label, int height, QWidget* parent = nullptr);

    QString label() const { return label_; }
    void setLabel(const QString& label);
    // A symbol drawn before the label (none by default).
    void setIcon(const QString& icon);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The fill's opacity and whether a shadow is drawn, as shown now.
    double fillOpacity() const;
    bool castsShadow() const { return isEnabled(); }

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void pressedChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF face() const;

    QString label_;
    QString icon_;
    int height_;
    Tween* press_;
    Overhang* shadow_;
};

// The full-width secondary button (settings actions): raised fill, thin outline, semibold
// label, no shadow. Disabled, it is drawn at 45 %.
class QuietButton : public PaintedControl {
    Q_OBJECT

public:
    QuietButton(const QString& label, int height, QWidget* parent = nullptr);

    QString label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void pressedChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    int height_;
    Tween* press_;
};

} // namespace vi::ui
