#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QString>

#include <functional>
#include <optional>

class QMenu;

namespace vi::ui::timeline {

// The face of a chip of the action bar: icon, label and an optional key hint on a capsule.
struct ActionChipLabel {
    QString icon;
    QString label;
    std::optional<QString> key;

    static constexpr double height = 28;
    static constexpr double sidePad = 11;
    static constexpr double spacing = 6;
    static constexpr double iconSide = 10.5;

    double width() const;
    void paint(QPainter& painter, const QRectF& rect) const;
};

// A chip of the action bar: a real button that runs its action, or, given a menu, opens it
// under itself. A click leaves the keyboard focus where it was; Tab reaches it, and Return
// presses it (Space stays the editor's, which plays).
class ActionChip : public ui::PaintedControl {
    Q_OBJECT

public:
    ActionChip(ActionChipLabel face, std::function<void()> action, QWidget* parent = nullptr);
    // A chip that opens `menu` (which it keeps) instead of running an action.
    ActionChip(ActionChipLabel face, QMenu* menu, QWidget* parent = nullptr);

    const ActionChipLabel& face() const { return face_; }
    QMenu* menu() const { return menu_; }
    QSize sizeHint() const override;

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    ActionChipLabel face_;
    std::function<void()> action_;
    QMenu* menu_ = nullptr;
};

// The bar's close button: a glyph on a rounded square that darkens while pressed.
class IconButton : public ui::PaintedControl {
    Q_OBJECT

public:
    static constexpr double side = 28;
    IconButton(QString icon, QString help, std::function<void()> action, QWidget* parent = nullptr);

protected:
    void activate() override { action_(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    std::function<void()> action_;
};

} // namespace vi::ui::timeline
