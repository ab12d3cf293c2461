#pragma once

#include <QWidget>

namespace vi::ui {

// The base of the custom-painted controls: it follows the pointer (hover), the left button
// (pressed) and keyboard focus, and turns a click or Space/Return into activate(). Hover,
// press and the keyboard-focus ring are a control's only own state; what it shows otherwise
// is what its caller set.
class PaintedControl : public QWidget {
    Q_OBJECT

public:
    explicit PaintedControl(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    // Focus that came from the keyboard (Tab) shows a ring; focus from a click does not.
    bool showsFocusRing() const { return ring_ && hasFocus(); }

protected:
    // A click released inside the control, or Space/Return while it has focus.
    virtual void activate() {}
    virtual void hoverChanged() { update(); }
    virtual void pressedChanged() { update(); }

    // Draws the keyboard-focus ring around a continuous rounded rectangle.
    void paintFocusRing(class QPainter& painter, const QRectF& shape, double radius) const;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Paints with the text of a disabled control marked inactive.
    bool event(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void setPressed(bool pressed);

    bool hovered_ = false;
    bool pressed_ = false;
    bool ring_ = false;
};

} // namespace vi::ui
