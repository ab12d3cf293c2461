#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

class Switch;

// A card row with a title, an optional explanation under it and a switch at the trailing end.
// A click anywhere on the row, the switch included, asks once for the other value with
// changed(); the caller hands the value back with setOn(). Disabled, it is drawn faded and
// takes neither clicks nor focus.
class SwitchRow : public PaintedControl {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;

    SwitchRow(const QString& title, const QString& detail = QString(), QWidget* parent = nullptr);

    bool isOn() const;
    QString detail() const { return detail_; }
    // A detail that follows state (a permission granted or not); the row's height follows it.
    void setDetail(const QString& detail);
    void setOn(bool on);
    Switch* toggle() const { return switch_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void changed(bool on);

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double textWidth(int rowWidth) const;

    QString title_;
    QString detail_;
    Switch* switch_;
};

} // namespace vi::ui
