#pragma once

#include "RecordCore/Look/OutputFormat.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

// One output format in the export popover: its shape, its label, its size at the chosen
// quality and a check box. A click or Space toggles it; Return is left to the popover.
class FormatRow : public PaintedControl {
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;

    explicit FormatRow(OutputFormat format, QWidget* parent = nullptr);

    OutputFormat format() const { return format_; }
    bool isOn() const { return on_; }
    void setOn(bool on);
    void setScale(double scale);
    // "1920×1080" at 1080p, twice each side at 4K.
    QString sizeText() const;

    QSize sizeHint() const override;

signals:
    void toggled();

protected:
    void activate() override { emit toggled(); }
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    OutputFormat format_;
    bool on_ = false;
    double scale_ = 1;
};

} // namespace vi::ui
