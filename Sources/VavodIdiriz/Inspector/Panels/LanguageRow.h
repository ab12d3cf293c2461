#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QString>

#include <utility>
#include <vector>

class QMenu;

namespace vi::ui {

// "Language" and the current choice's label; a click, Space or Enter opens a menu of every
// choice, and picking one reports its code.
class LanguageRow : public PaintedControl {
    Q_OBJECT
public:
    static constexpr int height = 44;
    using Choice = std::pair<QString, QString>; // code, label

    LanguageRow(std::vector<Choice> choices, QWidget* parent = nullptr);

    void setCurrent(const QString& label);
    QString current() const { return current_; }
    // The open menu, or null while none is open.
    QMenu* menu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(const QString& code);

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Choice> choices_;
    QString current_;
    QMenu* menu_ = nullptr;
};

} // namespace vi::ui
