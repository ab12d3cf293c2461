#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

// A panel-look chip that switches one setting: a symbol and a label, bright while on and faint
// while off. The setting belongs to the caller: a click asks for the other value through
// changed() and shows it; the caller's setOn() is what the chip shows from then on.
class ChipToggle : public PaintedControl {
    Q_OBJECT

public:
    // `icon` names a symbol in its filled form ("speaker.wave.2.fill"); off, the outline form
    // (every ".fill" taken out of the name) is drawn.
    ChipToggle(const QString& icon, const QString& label, bool on, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

    QString label() const { return label_; }
    // The symbol drawn now.
    QString shownIcon() const;
    // The colour of the symbol and label now ("text" on, "faint" off).
    QString foregroundName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void changed(bool on);

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString label_;
    bool on_;
};

} // namespace vi::ui
