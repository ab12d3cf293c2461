#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QVariantAnimation>

namespace vi::ui {

class Overhang;

// The capsule that starts a recording: a red dot whose halo breathes, "Record" and the hot
// key's hint, on a translucent red fill with a red glow that brightens under the pointer. It
// reports every click; whether a recording can start is the caller's call.
class RecordButton : public PaintedControl {
    Q_OBJECT

public:
    explicit RecordButton(QWidget* parent = nullptr);

    // The hint beside "Record": the global hot key, which the button itself does not carry.
    static QString hotKeyHint();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Whether the halo has started breathing (from the first showing on).
    bool breathes() const { return breathe_; }
    // The halo's scale now (0.9 … 1.25 while breathing).
    double haloScale() const;
    // The capsule fill's and the glow's opacity of red now.
    double fillOpacity() const;
    double glowOpacity() const;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void hoverChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool breathe_ = false;
    QVariantAnimation breathing_;
    Overhang* glow_;
};

} // namespace vi::ui
